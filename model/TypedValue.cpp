/*
 * Turns text an operator typed into a numeric field back into the field's integer position.
 * ParseTypedNumber reads the leading number, and the delay, frequency, attack, Q and signed
 * formats each map that number onto their own position scale. CommitTypedText clamps values
 * outside the type's limits and reports that it did so, while ParseTypedText rejects such text and
 * returns nothing.
 */
#include "model/TypedValue.h"

#include "model/FieldFormat.h"
#include "model/ValueScales.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Limits of what a delay field accepts, in its three units.
constexpr double kMaxDelayMs = 999.992;
constexpr double kMaxDelayFeet = 1136.46;
constexpr double kMaxDelayMetres = 346.397;
// Segment boundaries of the delay scale (see DelayToMs).
constexpr double kDelayFineTopMs = 9.996;
constexpr double kDelayCoarseFromMs = 20.0;
constexpr double kDelayMediumTopMs = 19.992;
constexpr double kMetresPerSecond = 346.4;

constexpr double kHighPassTopHz = 20159.0;
constexpr double kMinAttackMs = 0.3;
constexpr double kMaxFineAttackMs = 0.9;
constexpr double kMinCoarseAttackMs = 1.0;
constexpr double kMaxCoarseAttackMs = 106.0;
constexpr int kAttackCoarseOffset = 6;
constexpr double kMinQ = 0.05;
constexpr double kMaxQ = 3.0;


// Truncation toward zero; the limit only matters for absurd field set-ups.
int Trunc(double v) {
    constexpr double kLimit = 1e9;
    // Clamping before truncation keeps the value within int, so the cast is defined even for huge
    // or infinite input.
    return static_cast<int>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

double TableFreq(int i) {
    // Clamping the index keeps a field's min or max from reaching outside the frequency table.
    return FreqTable(std::clamp(i, kFreqIndexMin, kFreqIndexMax));
}

std::optional<int> AttackPosition(double ms) {
    // The fine range maps 0.3..0.9 ms onto positions 0..6, and the coarse range maps 1..106 ms
    // onto positions 7..112, so 12.8 ms gives 18. Values between 0.9 and 1.0 ms have no position.
    if (ms >= kMinAttackMs && ms <= kMaxFineAttackMs)
        return Trunc(ms * 10 - 3);
    if (ms >= kMinCoarseAttackMs && ms <= kMaxCoarseAttackMs)
        return Trunc(ms) + kAttackCoarseOffset;
    return std::nullopt;
}

} // namespace

double ParseTypedNumber(std::string_view text) {
    std::size_t i = 0;
    // from_chars accepts neither leading whitespace nor a '+', so both are skipped here, and only
    // one '+' is taken.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const char* first = text.data() + i;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    // On overflow, from_chars leaves value untouched but still moves end past the number, so the
    // sign of the exponent decides: "1e-400" gives 0, and "-1e400" gives minus infinity.
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is 0, too large is infinite, as atof has it.
        const std::string_view number(first, static_cast<std::size_t>(end - first));
        if (number.find("e-") != std::string_view::npos ||
            number.find("E-") != std::string_view::npos)
            return 0.0;
        return number.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (ec != std::errc() || std::isnan(value))
        return 0.0;
    return value;
}

int DelayMsToPosition(double ms) {
    // The input is clamped to 0..kMaxDelayMs and then placed on the coarse segment from 20 ms, on
    // the medium segment above kDelayFineTopMs, or else on the fine segment. Because the value is
    // never negative here, adding 0.5 before truncation rounds to the nearest position.
    ms = std::clamp(ms, 0.0, kMaxDelayMs);
    if (ms > kDelayFineTopMs && ms >= kDelayCoarseFromMs)
        return Trunc((ms - kDelayMediumTopMs) / kDelayCoarseStep + kDelayMediumEnd + 0.5);
    if (ms > kDelayFineTopMs)
        return Trunc((ms - kDelayFineTopMs) / kDelayMediumStep + kDelayFineEnd + 0.5);
    return Trunc(ms / kDelayFineStep + 0.5);
}

double MetresToMs(double metres) {
    return metres * 1000 / kMetresPerSecond;
}

double FeetToMs(double feet) {
    return feet / kFeetPerMetre * 1000 / kMetresPerSecond;
}

TypedCommit CommitTypedText(int type, std::string_view text, bool modified, int pos, int min,
                            int max, double step) {
    TypedCommit r;
    // The result starts from the current position, so a case that never calls take leaves pos
    // unchanged and apply false.
    r.pos = pos;
    double x = ParseTypedNumber(text);
    const auto take = [&](int p) {
        r.pos = std::clamp(p, min, max);
        r.apply = true;
    };

    switch (type) {
    case kFormatDelayMs:
        // Delays are taken over even when the text is unmodified, and out-of-range input snaps to
        // the field's min or max.
        if (x < 0) {
            r.outOfRange = true;
            take(min);
        } else if (x > kMaxDelayMs) {
            r.outOfRange = true;
            take(max);
        } else {
            take(DelayMsToPosition(x));
        }
        return r;
    case kFormatDelayFeet:
    case kFormatDelayMetres: {
        // Feet and metres are clamped to their own top before conversion: 346.4 metres would
        // convert to exactly 1000 ms, but it is first cut to 346.397.
        const double top = type == kFormatDelayFeet ? kMaxDelayFeet : kMaxDelayMetres;
        if (x > top) {
            r.outOfRange = true;
            x = top;
        } else if (x < 0) {
            r.outOfRange = true;
            x = 0;
        }
        take(DelayMsToPosition(type == kFormatDelayFeet ? FeetToMs(x) : MetresToMs(x)));
        return r;
    }
    case kFormatSigned: {
        // h is the centre position, which stands for zero in the displayed unit: with max 400 and
        // step 0.5, "-3.5" gives Trunc(200 - 7) = 193.
        const int h = max / 2;
        if (x > h * step) {
            r.outOfRange = true;
            x = h * step;
        }
        if (x < -h * step) {
            r.outOfRange = true;
            x = (min - h) * step;
        }
        if (modified && step != 0.0)
            take(Trunc(h + x / step));
        return r;
    }
    case kFormatEqFreq:
    case kFormatHighPassFreq:
    case kFormatLowPassFreq: {
        // The exact off text leaves the field as it is, even when modified.
        if (text == kOffText)
            return r;
        const double top = type == kFormatHighPassFreq ? kHighPassTopHz : TableFreq(max);
        if (x > top || x < TableFreq(min))
            r.outOfRange = true;
        if (!modified)
            return r;
        // The first and last indices are the end positions, so an equaliser frequency landing on
        // either one is moved one index inward.
        int p = FreqToIndex(x);
        // A typed frequency never switches an equaliser band off.
        if (type == kFormatEqFreq && p == kFreqIndexMin)
            p = kFreqIndexMin + 1;
        if (type == kFormatEqFreq && p == kFreqIndexMax)
            p = kFreqIndexMax - 1;
        take(p);
        return r;
    }
    case kFormatAttack:
        if (x < kMinAttackMs) {
            r.outOfRange = true;
            x = kMinAttackMs;
        }
        if (x + kAttackCoarseOffset > max) {
            r.outOfRange = true;
            x = max - kAttackCoarseOffset;
        }
        if (modified) {
            if (const auto p = AttackPosition(x))
                take(*p);
        }
        return r;
    case kFormatQ:
        if (x > kMaxQ) {
            r.outOfRange = true;
            x = kMaxQ;
        }
        if (x < kMinQ) {
            r.outOfRange = true;
            x = kMinQ;
        }
        // Q maps to position x times 20 minus 1, so 0.05 gives 0 and 1.0 gives 19.
        if (modified)
            take(Trunc(x * 1000 / 50 - 1));
        return r;
    default:
        return r;
    }
}

std::optional<int> ParseTypedText(int type, std::string_view text, int min, int max, double step) {
    // Unlike the commit form, nothing is clamped here: text outside the type's limits gives no
    // position.
    const double x = ParseTypedNumber(text);
    std::optional<int> p;
    switch (type) {
    case kFormatDelayMs:
        if (x >= 0 && x <= kMaxDelayMs)
            p = DelayMsToPosition(x);
        break;
    case kFormatDelayFeet:
        if (x >= 0 && x <= kMaxDelayFeet)
            p = DelayMsToPosition(FeetToMs(x));
        break;
    case kFormatDelayMetres:
        if (x >= 0 && x <= kMaxDelayMetres)
            p = DelayMsToPosition(MetresToMs(x));
        break;
    case kFormatSigned: {
        const int h = max / 2;
        if (step != 0.0 && x >= -h * step && x <= h * step)
            p = Trunc(h + x / step);
        break;
    }
    case kFormatEqFreq:
    case kFormatHighPassFreq:
    case kFormatLowPassFreq:
        if (x >= TableFreq(min) && x <= TableFreq(max))
            p = FreqToIndex(x);
        break;
    case kFormatAttack:
        p = AttackPosition(x);
        break;
    case kFormatQ:
        if (x >= kMinQ && x <= kMaxQ)
            p = Trunc(x * 1000 / 50 - 1);
        break;
    default:
        break;
    }
    if (p && (*p < min || *p > max))
        return std::nullopt;
    return p;
}
