/*
 * Checks FormatPosition, which turns a control's position, range and step into display text, with
 * one table row for each expected text.
 */
#include "model/FieldFormat.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a format type, a position p, the range min to max, a step (0 where the format
// uses none) and the expected text.
struct Case {
    int type;
    int p;
    int min;
    int max;
    double step;
    const char* text;
};

// For kFormatSigned the text is (p − max/2) × step: for example (0 − 200) × 0.1 = −20.0 and (0 −
// 40) × 0.5 = −20.0. kFormatEqFreq shows OFF at both ends, kFormatHighPassFreq only at 0 and
// kFormatLowPassFreq only at max. Attack has one decimal below position 7 and whole numbers from 7
// on, and kFormatOwnerText yields an empty string.
const Case kCases[] = {
    // delays
    {kFormatDelayMs, 0, 0, 2555, 0, "0.000"},
    {kFormatDelayMs, 1, 0, 2555, 0, "0.021"},
    {kFormatDelayMs, 476, 0, 2555, 0, "9.996"},
    {kFormatDelayMs, 477, 0, 2555, 0, "10.080"},
    {kFormatDelayMs, 595, 0, 2555, 0, "19.992"},
    {kFormatDelayMs, 596, 0, 2555, 0, "20.492"},
    {kFormatDelayMs, 2555, 0, 2555, 0, "999.992"},
    {kFormatDelayFeet, 2555, 0, 2555, 0, "1136.460"},
    {kFormatDelayMetres, 2555, 0, 2555, 0, "346.397"},
    // equaliser gain, output gain, limiter threshold
    {kFormatSigned, 0, 0, 400, 0.1, "-20.0"},
    {kFormatSigned, 200, 0, 400, 0.1, "0.0"},
    {kFormatSigned, 400, 0, 400, 0.1, "20.0"},
    {kFormatSigned, 0, 0, 240, 0.1, "-12.0"},
    {kFormatSigned, 120, 0, 240, 0.1, "0.0"},
    {kFormatSigned, 240, 0, 240, 0.1, "12.0"},
    {kFormatSigned, 0, 0, 80, 0.5, "-20.0"},
    {kFormatSigned, 40, 0, 80, 0.5, "0.0"},
    {kFormatSigned, 80, 0, 80, 0.5, "20.0"},
    // frequencies
    {kFormatEqFreq, 0, 0, 240, 0, "OFF"},
    {kFormatEqFreq, 240, 0, 240, 0, "OFF"},
    {kFormatEqFreq, 1, 0, 240, 0, "20.3"},
    {kFormatEqFreq, 136, 0, 240, 0, "1000.0"},
    {kFormatHighPassFreq, 0, 0, 240, 0, "OFF"},
    {kFormatHighPassFreq, 240, 0, 240, 0, "20159.0"},
    {kFormatHighPassFreq, 239, 0, 240, 0, "19585.0"},
    {kFormatLowPassFreq, 240, 0, 240, 0, "OFF"},
    {kFormatLowPassFreq, 0, 0, 240, 0, "19.7"},
    // limiter attack
    {kFormatAttack, 0, 0, 106, 0, "0.3"},
    {kFormatAttack, 6, 0, 106, 0, "0.9"},
    {kFormatAttack, 7, 0, 106, 0, "1"},
    {kFormatAttack, 106, 0, 106, 0, "100"},
    // Q
    {kFormatQ, 0, 0, 59, 0, "0.05"},
    {kFormatQ, 5, 0, 59, 0, "0.30"},
    {kFormatQ, 59, 0, 59, 0, "3.00"},
    // the window writes the release text itself
    {kFormatOwnerText, 3, 0, 5, 0, ""},
};

} // namespace

// The failure message names the type and position, because one loop runs every row.
TEST(FieldFormat, TextOfEveryFormatType) {
    for (const auto& c : kCases)
        EXPECT_EQ(FormatPosition(c.type, c.p, c.min, c.max, c.step), c.text)
            << "type " << c.type << " position " << c.p;
}
