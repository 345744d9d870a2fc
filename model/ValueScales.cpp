/*
 * Converts the integer positions and codes that carry processor parameters into real units and
 * back. It covers a 241-entry frequency grid in Hz with nearest-index lookup, equaliser gain and Q
 * codes, output gain in dB, a three-segment delay scale in milliseconds, and delay-to-distance
 * conversion. Every function is stateless and reads only the constants here and in the header.
 */
#include "model/ValueScales.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Entries rise strictly from 19.7 to 20000, which FreqToIndex relies on when it takes the first
// entry not below f.
constexpr std::array<double, kFreqPoints> kTable = {
    19.7,  20.3,  20.9,  21.5,  22.1,  22.7,  23.4,  24.1,  24.8,  25.5,  26.3,  27.0,  27.8,
    28.7,  29.5,  30.4,  31.3,  32.2,  33.1,  34.1,  35.1,  36.1,  37.2,  38.3,  39.4,  40.5,
    41.7,  42.9,  44.2,  45.5,  46.8,  48.2,  49.6,  51.1,  52.6,  54.1,  55.7,  57.3,  59.0,
    60.7,  62.5,  64.3,  66.2,  68.2,  70.2,  72.2,  74.3,  76.5,  78.7,  81.1,  83.4,  85.9,
    88.4,  91.0,  93.6,  96.4,  99.2,  102,   105,   108,   111,   115,   118,   121,   125,
    129,   132,   136,   140,   144,   149,   153,   158,   162,   167,   172,   179,   182,
    187,   193,   198,   204,   210,   216,   223,   229,   236,   243,   250,   257,   265,
    273,   281,   289,   297,   306,   315,   324,   334,   344,   354,   364,   375,   386,
    397,   409,   420,   433,   445,   459,   472,   486,   500,   515,   530,   545,   561,
    578,   595,   612,   630,   648,   667,   687,   707,   728,   749,   771,   794,   817,
    841,   866,   891,   917,   944,   972,   1000,  1030,  1060,  1090,  1123,  1155,  1190,
    1224,  1260,  1297,  1335,  1374,  1414,  1456,  1498,  1542,  1587,  1634,  1682,  1731,
    1782,  1834,  1888,  1943,  2000,  2059,  2119,  2181,  2245,  2311,  2378,  2448,  2520,
    2594,  2670,  2748,  2828,  2911,  2997,  3084,  3175,  3268,  3364,  3462,  3564,  3668,
    3776,  3886,  4000,  4117,  4238,  4362,  4490,  4621,  4757,  4896,  5040,  5187,  5339,
    5496,  5657,  5823,  5993,  6169,  6350,  6536,  6727,  6924,  7127,  7336,  7551,  7772,
    8000,  8234,  8476,  8724,  8980,  9243,  9514,  9792,  10079, 10374, 10679, 10992, 11314,
    11645, 11987, 12338, 12699, 13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469,
    16951, 17448, 17959, 18486, 19027, 19585, 20000};

constexpr double kDelaySegmentMs = 9.996;

constexpr double kMetresPerMs = 0.3464;
constexpr double kOutputGainStepDb = 0.1;

} // namespace

double FreqTable(int i) {
    assert(i >= kFreqIndexMin && i <= kFreqIndexMax);
    // The assertion catches a bad index in debug builds; in release the clamp reads the nearest
    // end entry instead of reading past the array.
    return kTable[std::clamp(i, kFreqIndexMin, kFreqIndexMax)];
}

const std::array<double, kFreqPoints>& FrequencyTable() {
    return kTable;
}

int FreqToIndex(double f) {
    // NaN compares false with every entry, so it falls through to the end and gives 240.
    const auto it = std::find_if(kTable.begin(), kTable.end(), [f](double e) { return e >= f; });
    if (it == kTable.end())
        return kFreqIndexMax;
    const int i = static_cast<int>(it - kTable.begin());
    // An f at or below the first entry maps to 0.
    if (i == 0)
        return 0;
    const double below = f - kTable[i - 1];
    const double above = kTable[i] - f;
    // Example: f = 21.0 finds 21.5 at index 3; below = 0.1 and above = 0.5, so index 2 (20.9 Hz)
    // wins. Equal distances keep i.
    return below < above ? i - 1 : i;
}

double GainIndexToDb(int i) {
    // Code 200 is 0 dB, 0 is −20 dB and 400 is +20 dB.
    return i / 10.0 - 20.0;
}

int GainCode(double dB) {
    if (std::isnan(dB))
        return kGainCodeZeroDb;
    // Rounding, not truncation: (i / 10 - 20 + 20) * 10 lands just below i for some i.
    const double code = std::round((dB + 20.0) * 10.0);
    // Example: 3.0 dB gives round(230.0) = 230, and −25 dB gives −50, which clamps to 0.
    return static_cast<int>(std::clamp(code, 0.0, static_cast<double>(kGainIndexMax)));
}

double QIndexToQ(int i) {
    return (i + 1) * 0.05;
}

int QCode(double q) {
    if (std::isnan(q))
        return 0;
    // Example: q = 1.0 gives 20 − 1 = 19, and QIndexToQ(19) = 20 × 0.05 = 1.0. Negative results
    // clamp to 0.
    const double code = std::trunc(q * 20.0 - 1.0);
    return static_cast<int>(std::clamp(code, 0.0, static_cast<double>(kQIndexMax)));
}

double OutputGainToDb(int p) {
    // Example: position 150 gives 30 × 0.1 = 3.0 dB, and position 0 gives −12 dB.
    return (p - kOutputGainZeroDb) * kOutputGainStepDb;
}

double DelayToMs(int p) {
    if (p <= kDelayFineEnd)
        return p * kDelayFineStep;
    if (p <= kDelayMediumEnd)
        return (p - kDelayFineEnd) * kDelayMediumStep + kDelaySegmentMs;
    // Each segment starts where the previous one ends: position 595 is 19.992 ms, and 2555 is 1960
    // × 0.5 + 19.992 = 999.992 ms.
    return (p - kDelayMediumEnd) * kDelayCoarseStep + kDelaySegmentMs + kDelaySegmentMs;
}

double MsToMetres(double ms) {
    // Example: 10 ms gives 3.464 m.
    return ms * kMetresPerMs;
}

double MsToFeet(double ms) {
    // Example: 10 ms gives 3.464 × 3.2808 ≈ 11.36 ft.
    return ms * kMetresPerMs * kFeetPerMetre;
}
