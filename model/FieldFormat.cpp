#include "model/FieldFormat.h"

#include "model/ValueScales.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// What a high-pass field shows at the top of its range.
constexpr char kHighPassTopText[] = "20159.0";
// Attack positions up to this one are tenths of a millisecond, from 0.3 ms.
constexpr int kAttackFineEnd = 6;
constexpr int kAttackFineOffset = 3;
constexpr double kAttackFineStep = 0.1;
constexpr double kQStep = 0.05;

// Fixed-point text with '.' whatever the process locale (Qt sets it from the environment, and
// the C library's printf would then write "2,583" under a German one).
std::string Fixed(double value, int decimals) {
    std::array<char, 400> buffer{}; // room for any double in fixed notation
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return {};
    return std::string(buffer.data(), end);
}

std::string Integer(int value) {
    std::array<char, 16> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

} // namespace

std::string FormatPosition(int type, int p, int min, int max, double step) {
    // A field never shows a position outside its range (a program file can hold any value).
    if (min <= max)
        p = std::clamp(p, min, max);
    switch (type) {
    case kFormatDelayMs:
        return Fixed(DelayToMs(p), 3);
    case kFormatDelayFeet:
        return Fixed(MsToFeet(DelayToMs(p)), 3);
    case kFormatDelayMetres:
        return Fixed(MsToMetres(DelayToMs(p)), 3);
    case kFormatSigned:
        return Fixed((p - max / 2) * step, 1);
    case kFormatEqFreq:
        if (p == min || p == max)
            return kOffText;
        return Fixed(FreqTable(std::clamp(p, kFreqIndexMin, kFreqIndexMax)), 1);
    case kFormatAttack:
        if (p > kAttackFineEnd)
            return Integer(p - kAttackFineEnd);
        return Fixed((p + kAttackFineOffset) * kAttackFineStep, 1);
    case kFormatQ:
        return Fixed((p + 1) * kQStep, 2);
    case kFormatHighPassFreq:
        if (p == min)
            return kOffText;
        if (p == max)
            return kHighPassTopText;
        return Fixed(FreqTable(std::clamp(p, kFreqIndexMin, kFreqIndexMax)), 1);
    case kFormatLowPassFreq:
        if (p == max)
            return kOffText;
        return Fixed(FreqTable(std::clamp(p, kFreqIndexMin, kFreqIndexMax)), 1);
    default:
        return {};
    }
}

std::string FormatUnit(int type) {
    switch (type) {
    case kFormatDelayMs:
    case kFormatAttack:
        return "ms";
    case kFormatDelayFeet:
        return "ft";
    case kFormatDelayMetres:
        return "m";
    case kFormatEqFreq:
    case kFormatHighPassFreq:
    case kFormatLowPassFreq:
        return "Hz";
    default:
        return {};
    }
}

std::string TypedLimitsText(int type, int min, int max, double step) {
    const std::string unit = FormatUnit(type).empty() ? std::string() : " " + FormatUnit(type);
    const auto span = [&unit](const std::string& low, const std::string& high) {
        return low + " to " + high + unit;
    };
    const auto freq = [](int p) {
        return Fixed(FreqTable(std::clamp(p, kFreqIndexMin, kFreqIndexMax)), 1);
    };
    switch (type) {
    case kFormatDelayMs:
    case kFormatDelayFeet:
    case kFormatDelayMetres:
    case kFormatSigned:
    case kFormatQ:
        // The field's own texts at the ends are the limits.
        return span(FormatPosition(type, min, min, max, step),
                    FormatPosition(type, max, min, max, step));
    case kFormatEqFreq:
    case kFormatLowPassFreq:
        return span(freq(min), freq(max));
    case kFormatHighPassFreq:
        return span(freq(min), kHighPassTopText);
    case kFormatAttack:
        return span(Fixed(kAttackFineOffset * kAttackFineStep, 1), Integer(max - kAttackFineEnd));
    default:
        return {};
    }
}
