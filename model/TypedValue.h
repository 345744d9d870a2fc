#pragma once

#include <optional>
#include <string_view>

// Typed text of a numeric field back to a position (the inverse of FormatPosition).

// Leading number of the text, as the C library's atof reads it but independent of the locale;
// text without a number (and NaN) gives 0.
double ParseTypedNumber(std::string_view text);

// Inverse of DelayToMs, rounded to the nearest position of the segment.
int DelayMsToPosition(double ms);
double MetresToMs(double metres);
double FeetToMs(double feet);

// What leaving a field does with its text.
struct TypedCommit {
    bool outOfRange = false; // tell the operator "Out of Range" (the value was clamped)
    bool apply = false;      // take `pos` over: show its text and notify the parent
    int pos = 0;             // the field's position afterwards
};

// type: format type of the field; modified: the operator has typed since the text was set;
// pos: the field's current position. Delays are always taken over; the other types only when
// modified; "OFF" in a frequency field and type 6 change nothing. The position stays in
// min..max.
TypedCommit CommitTypedText(int type, std::string_view text, bool modified, int pos, int min,
                            int max, double step);

// Silent form: the position of the text, or nothing when it lies outside the type's limits
// (or outside min..max).
std::optional<int> ParseTypedText(int type, std::string_view text, int min, int max, double step);
