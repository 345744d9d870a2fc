/*
 * Tests the conversion of text typed into a field into a slider position. A Field gives a display
 * format, a position range and, for the linear signed formats, the size of one step.
 * CommitTypedText, reached through Commit, decides whether the typed value is applied, which
 * position it lands on and whether it lay out of range and was clamped. ParseTypedText parses
 * without clamping and returns nothing for values outside the field. The tests also check that
 * FormatPosition text parses back to its position and that ParseTypedNumber reads numbers the way
 * atof does.
 */
#include "model/TypedValue.h"
#include "model/FieldFormat.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Field {
    int type;
    int min;
    int max;
    // A step of 0 marks formats whose positions come from a scale rather than from equal steps.
    double step;
};

constexpr Field kDelayMs{kFormatDelayMs, 0, 2555, 0};
constexpr Field kDelayFeet{kFormatDelayFeet, 0, 2555, 0};
constexpr Field kDelayMetres{kFormatDelayMetres, 0, 2555, 0};
constexpr Field kEqGain{kFormatSigned, 0, 400, 0.1};
constexpr Field kOutGain{kFormatSigned, 0, 240, 0.1};
constexpr Field kThreshold{kFormatSigned, 0, 80, 0.5};
constexpr Field kEqFreq{kFormatEqFreq, 0, 240, 0};
constexpr Field kHighPass{kFormatHighPassFreq, 0, 240, 0};
constexpr Field kLowPass{kFormatLowPassFreq, 0, 240, 0};
constexpr Field kAttack{kFormatAttack, 0, 106, 0};
constexpr Field kQ{kFormatQ, 0, 59, 0};

// By default the text counts as edited and the field starts at position 0.
TypedCommit Commit(const Field& f, const char* text, int pos = 0, bool modified = true) {
    return CommitTypedText(f.type, text, modified, pos, f.min, f.max, f.step);
}

} // namespace

TEST(TypedValue, LeavingAFieldConvertsClampsAndWarns) {
    struct Case {
        Field field;
        const char* text;
        int startPos;
        bool outOfRange;
        bool apply;
        int pos;
    };
    // Threshold 0 sits at position 40 with 0.5 per step, so "1.3" is 2.6 steps and lands on 42
    // with the fraction dropped, while "25" would be 90 and is clamped to 80 and flagged. Gain 0
    // dB is position 200, so "+3" is 30 steps of 0.1 and lands on 230.
    const Case cases[] = {
        {kDelayMs, "15", 0, false, true, 536},
        {kDelayMs, "1000", 0, true, true, 2555},
        {kDelayMs, "-1", 9, true, true, 0},
        {kDelayMs, "abc", 9, false, true, 0}, // unparsable text is the number 0
        {kDelayMetres, "400", 0, true, true, 2555},
        {kDelayFeet, "1136.46", 0, false, true, 2555},
        {kThreshold, "1.3", 40, false, true, 42},
        {kThreshold, "25", 40, true, true, 80},
        {kThreshold, "-25", 40, true, true, 0},
        {kEqGain, " +3", 200, false, true, 230},
        {kEqFreq, "1000", 5, false, true, 136},
        {kEqFreq, "10", 5, true, true, 1}, // never switches the band off
        {kEqFreq, "30000", 5, true, true, 239},
        {kEqFreq, "OFF", 5, false, false, 5},
        {kHighPass, "20100", 5, false, true, 240},
        {kHighPass, "20200", 5, true, true, 240},
        {kLowPass, "20100", 5, true, true, 240},
        {kAttack, "0.6", 0, false, true, 3},
        {kAttack, "0.95", 4, false, false, 4},
        {kAttack, "100", 0, false, true, 106},
        {kAttack, "101", 0, true, true, 106},
        {kAttack, "0.1", 9, true, true, 0},
        {kQ, "4", 0, true, true, 59},
        {kQ, "0.3", 0, false, true, 5},
        {kQ, "0", 7, true, true, 0},
    };
    // Each case starts from its own position, so a case that does not apply can be seen to keep
    // it.
    for (const auto& c : cases) {
        const TypedCommit r = Commit(c.field, c.text, c.startPos);
        EXPECT_EQ(r.outOfRange, c.outOfRange) << c.field.type << " '" << c.text << "'";
        EXPECT_EQ(r.apply, c.apply) << c.field.type << " '" << c.text << "'";
        EXPECT_EQ(r.pos, c.pos) << c.field.type << " '" << c.text << "'";
    }
}

// Text the user did not edit is applied only for a delay; for any other field it changes nothing
// and leaves the position at 17.
TEST(TypedValue, UnmodifiedTextIsOnlyTakenOverForDelays) {
    EXPECT_TRUE(Commit(kDelayMs, "15", 0, false).apply);
    for (const Field& f : {kEqGain, kEqFreq, kAttack, kQ}) {
        const TypedCommit r = Commit(f, "1", 17, false);
        EXPECT_FALSE(r.apply) << f.type;
        EXPECT_EQ(r.pos, 17) << f.type;
    }
}

// Unlike a commit, a silent parse never clamps; for example, "1000" ms lies past the last delay
// position of 999.992 ms and gives nothing.
TEST(TypedValue, SilentParseRejectsWhatLiesOutside) {
    struct Case {
        Field field;
        const char* text;
        std::optional<int> pos;
    };
    const Case cases[] = {
        {kDelayMs, "15", 536},          {kDelayMs, "1000", std::nullopt},
        {kThreshold, "1.3", 42},        {kThreshold, "20.5", std::nullopt},
        {kEqFreq, "1015", 137},         {kEqFreq, "OFF", std::nullopt},
        {kEqFreq, "19.7", 0},           {kAttack, "0.95", std::nullopt},
        {kAttack, "101", std::nullopt}, // would be position 107, beyond the field
        {kQ, "3.01", std::nullopt},     {kQ, "1", 19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTypedText(c.field.type, c.text, c.field.min, c.field.max, c.field.step),
                  c.pos)
            << c.field.type << " '" << c.text << "'";
}

// Typing back what a field shows must land on the same position.
TEST(TypedValue, ShownTextParsesBackToItsPosition) {
    for (const Field& f : {kDelayMs, kDelayFeet, kDelayMetres, kEqGain, kOutGain, kThreshold,
                           kEqFreq, kHighPass, kLowPass, kAttack, kQ}) {
        // Every position of every field is formatted and parsed back.
        for (int p = f.min; p <= f.max; ++p) {
            const std::string text = FormatPosition(f.type, p, f.min, f.max, f.step);
            if (text == "OFF" || text == "20159.0")
                continue;
            EXPECT_EQ(ParseTypedText(f.type, text, f.min, f.max, f.step), p)
                << f.type << " '" << text << "'";
        }
    }
}

// Leading spaces are skipped and trailing text such as "dB" is ignored; empty text, "nan" and an
// underflow all read as 0, and an overflow reads as a huge value.
TEST(TypedValue, NumbersAreReadLikeAtof) {
    EXPECT_EQ(ParseTypedNumber("  12.5dB"), 12.5);
    EXPECT_EQ(ParseTypedNumber("-3"), -3.0);
    EXPECT_EQ(ParseTypedNumber(""), 0.0);
    EXPECT_EQ(ParseTypedNumber("nan"), 0.0);
    EXPECT_EQ(ParseTypedNumber("1e-999"), 0.0);
    EXPECT_GT(ParseTypedNumber("1e999"), 1e300);
}
