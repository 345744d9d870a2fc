#pragma once

#include <array>

// Every processor parameter travels as a small integer position or code; these are the scales
// that turn positions into real values and back.

// Frequency grid shared by the filters, the graph and the frequency fields.
constexpr int kFreqPoints = 241;
constexpr int kFreqIndexMin = 0;   // 19.7 Hz, doubles as "off"
constexpr int kFreqIndexMax = 240; // 20000 Hz, doubles as "off"

constexpr int kGainIndexMax = 400; // equaliser gain positions, 0.1 dB steps
constexpr int kGainCodeZeroDb = 200;
constexpr int kQIndexMax = 59; // equaliser Q positions, 0.05 steps
constexpr int kOutputGainZeroDb = 120;
constexpr int kDelayPositionMax = 2555;
// Segment ends of the delay scale: 0.021 ms steps up to 476, 0.084 ms steps up to 595.
constexpr int kDelayFineEnd = 476;
constexpr int kDelayMediumEnd = 595;
constexpr double kDelayFineStep = 0.021;
constexpr double kDelayMediumStep = 0.084;
constexpr double kDelayCoarseStep = 0.5;
constexpr double kFeetPerMetre = 3.2808;

// Entry i of the table, Hz. An index outside 0..240 is a programming error.
double FreqTable(int i);
const std::array<double, kFreqPoints>& FrequencyTable();

// Nearest table index: the first entry not below f decides, ties go to the higher index;
// anything above the table (and NaN) gives 240.
int FreqToIndex(double f);

double GainIndexToDb(int i);
// Nearest gain code (0..400) of a gain in dB; exact inverse of GainIndexToDb for all 401
// positions. Values beyond the scale saturate, NaN gives the 0 dB code.
int GainCode(double dB);

double QIndexToQ(int i);
// q * 20 - 1 truncated toward zero, limited to 0..59 (NaN gives 0).
int QCode(double q);

// Output gain position (0..240) in dB: 0.1 dB steps, 120 is 0 dB.
double OutputGainToDb(int p);

// Delay position (0..2555) in milliseconds, three segments of 0.021, 0.084 and 0.5 ms steps.
double DelayToMs(int p);
// Sound travels 0.3464 m per millisecond.
double MsToMetres(double ms);
double MsToFeet(double ms);
