#pragma once

#include <string>

// What a frequency field shows at an end of its range, where the filter is off.
inline constexpr char kOffText[] = "OFF";

// Format types of the numeric fields: what a field shows for its position.
constexpr int kFormatDelayMs = 0;
constexpr int kFormatDelayFeet = 1;
constexpr int kFormatDelayMetres = 2;
constexpr int kFormatSigned = 3;    // (p - max div 2) * step
constexpr int kFormatEqFreq = 4;    // "OFF" at both ends of the range
constexpr int kFormatAttack = 5;    // limiter attack
constexpr int kAttackPositionMax = 106; // attack field: 0.3..0.9 ms in tenths, then 1..100 ms
constexpr int kFormatOwnerText = 6; // the window writes the text itself
constexpr int kFormatQ = 7;
constexpr int kFormatHighPassFreq = 8; // "OFF" at the minimum
constexpr int kFormatLowPassFreq = 9;  // "OFF" at the maximum

// The text of position p in a field of the given type and range (step only for type 3).
// A position outside min..max shows as the nearer end. Type 6 and unknown types give an empty
// text. Numbers always use '.', whatever the locale.
std::string FormatPosition(int type, int p, int min, int max, double step);

// The unit of a type's numbers ("ms", "ft", "m", "Hz"); empty where the type has none of its own
// (signed values, Q, the owner's text).
std::string FormatUnit(int type);

// What a field of the type takes when typed, for the operator ("0.3 to 100 ms"); empty for
// type 6.
std::string TypedLimitsText(int type, int min, int max, double step);
