#include "model/FieldFormat.h"

#include "model/ValueScales.h"

#include <array>
#include <cstdio>

namespace {

constexpr char kOffText[] = "OFF";
// What a high-pass field shows at the top of its range.
constexpr char kHighPassTopText[] = "20159.0";
// Attack positions up to this one are tenths of a millisecond, from 0.3 ms.
constexpr int kAttackFineEnd = 6;
constexpr int kAttackFineOffset = 3;
constexpr double kAttackFineStep = 0.1;
constexpr double kQStep = 0.05;

template <class T> std::string Print(const char* format, T value) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

} // namespace

std::string FormatPosition(int type, int p, int min, int max, double step) {
    switch (type) {
    case kFormatDelayMs:
        return Print("%0.3f", DelayToMs(p));
    case kFormatDelayFeet:
        return Print("%0.3f", MsToFeet(DelayToMs(p)));
    case kFormatDelayMetres:
        return Print("%0.3f", MsToMetres(DelayToMs(p)));
    case kFormatSigned:
        return Print("%0.1f", (p - max / 2) * step);
    case kFormatEqFreq:
        if (p == min || p == max)
            return kOffText;
        return Print("%0.1f", FreqTable(p));
    case kFormatAttack:
        if (p > kAttackFineEnd)
            return Print("%d", p - kAttackFineEnd);
        return Print("%0.1f", (p + kAttackFineOffset) * kAttackFineStep);
    case kFormatQ:
        return Print("%0.2f", (p + 1) * kQStep);
    case kFormatHighPassFreq:
        if (p == min)
            return kOffText;
        if (p == max)
            return kHighPassTopText;
        return Print("%0.1f", FreqTable(p));
    case kFormatLowPassFreq:
        if (p == max)
            return kOffText;
        return Print("%0.1f", FreqTable(p));
    default:
        return {};
    }
}
