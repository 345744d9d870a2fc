/*
 * Tests for CFilterText, which moves filters between a program's bands and lines of text such as
 * "Filter 1: ON PK Fc 1000 Hz Gain -3.0 dB Q 1.40". Export writes a channel's bands as such lines,
 * and Import parses them back into the nearest band codes. Import returns how many filters it
 * applied and adds one warning for each line it moved, skipped or rejected. The channel numbers
 * come from ParseChannel.
 */
#include "engine/CFilterText.h"

#include "model/CAudio_Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Output 1 in ParseChannel's numbering (in1..inD are 0..3, out1..out8 are 4..11); Import and
// Export on it act on GetOut(0).
constexpr int kOut1 = 4;

// Matches a substring, so each check names only the distinctive part of a warning.
bool HasWarning(const std::vector<std::string>& warnings, const std::string& part) {
    for (const std::string& w : warnings)
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

// Letter case is ignored ("IN2" is 1); names out of range, other text and the empty string all
// give -1.
TEST(FilterTextTest, ChannelNames) {
    const std::vector<std::pair<std::string, int>> cases = {{"in1", 0},  {"inD", 3},   {"IN2", 1},
                                                            {"out1", 4}, {"out8", 11}, {"out9", -1},
                                                            {"in5", -1}, {"x", -1},    {"", -1}};
    for (const auto& [text, channel] : cases)
        EXPECT_EQ(CFilterText::ParseChannel(text), channel) << text;
}

TEST(FilterTextTest, ExportedBandsImportUnchangedWithoutWarnings) {
    CAudio_Data source;
    CAudio_OutData& out = source.GetOut(0);
    // Gain codes go in 0.1 dB steps around code 200, as the cases below trace: 170 is -3.0 dB, 260
    // is 6.0 dB and 300 is 10.0 dB.
    out.GetBand(0).SetFreqIndex(136); // 1000 Hz
    out.GetBand(0).SetGainIndex(170);
    out.GetBand(0).SetQIndex(27);
    out.GetBand(1).SetType(1);
    out.GetBand(1).SetSlope(0);
    out.GetBand(1).SetFreqIndex(20);
    out.GetBand(1).SetGainIndex(260);
    out.GetBand(2).SetType(2);
    out.GetBand(2).SetSlope(1);
    out.GetBand(2).SetFreqIndex(210);
    out.GetBand(2).SetGainIndex(120);
    out.GetBand(2).SetQIndex(3);
    out.GetBand(3).SetFreqIndex(150);
    out.GetBand(3).SetGainIndex(300);
    out.GetBand(3).SetBypass(1); // an edited band switched off keeps its values

    const std::string text = CFilterText::Export(source, kOut1);
    // A band left at type 0 exports as peaking, and Q code 27 prints as 1.40.
    EXPECT_EQ(text.substr(0, text.find('\n')), "Filter 1: ON PK Fc 1000 Hz Gain -3.0 dB Q 1.40");
    // A shelf with slope 0 prints "6dB" and carries no Q.
    EXPECT_NE(text.find("Filter 2: ON LS 6dB Fc 35.1 Hz Gain 6.0 dB"), std::string::npos) << text;
    EXPECT_NE(text.find("Filter 4: OFF PK Fc 1498 Hz Gain 10.0 dB"), std::string::npos) << text;

    CAudio_Data target;
    std::vector<std::string> warnings;
    // Each of the six bands is applied, and values that came from codes land on them exactly, so
    // no warning is raised.
    EXPECT_EQ(CFilterText::Import(text, target, kOut1, warnings), 6);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // Exporting the imported program gives the same text again, and each band's codes match field
    // by field below.
    EXPECT_EQ(CFilterText::Export(target, kOut1), text);
    for (int b = 0; b < 6; ++b) {
        const CFilter& want = source.GetOut(0).GetBand(b);
        const CFilter& got = target.GetOut(0).GetBand(b);
        SCOPED_TRACE("band " + std::to_string(b));
        EXPECT_EQ(got.GetType(), want.GetType());
        EXPECT_EQ(got.GetFreqIndex(), want.GetFreqIndex());
        EXPECT_EQ(got.GetGainCode(), want.GetGainCode());
        EXPECT_EQ(got.GetQCode(), want.GetQCode());
        EXPECT_EQ(got.GetSlope(), want.GetSlope());
        EXPECT_EQ(got.GetBypass(), want.GetBypass());
    }
}

TEST(FilterTextTest, ValuesMoveToTheNearestCodesWithAWarningEach) {
    struct Case {
        const char* line;
        int freq, gain, q;
        const char* warning; // empty: none expected
    };
    // Values between codes go to the nearest code: -3.04 dB stays at code 170, while -3.06 dB goes
    // to 169 (-3.1). Values beyond the range are clamped, 25 dB to 400 (20.0 dB) and Q 9 to 59
    // (3.00). Fc 25000 Hz goes to index 240 with a warning that the band is turned off, and a
    // missing Q gives code 5. Short forms that hit a code exactly ("-3", "1.4") raise no warning.
    const std::vector<Case> cases = {
        {"Filter 1: ON PK Fc 1000 Hz Gain -3.0 dB Q 1.41", 136, 170, 27, "Q 1.41 moved to 1.40"},
        {"Filter 1: ON PK Fc 1003 Hz Gain -3.0 dB Q 1.40", 136, 170, 27,
         "Fc 1003 Hz moved to 1000 Hz"},
        {"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.4", 136, 170, 27, ""},
        {"Filter 1: ON PK Fc 35.1 Hz Gain 0.1 dB Q 0.05", 20, 201, 0, ""},
        {"Filter 1: ON PK Fc 1000 Hz Gain -3.04 dB Q 1.40", 136, 170, 27,
         "Gain -3.04 dB moved to -3.0 dB"},
        {"Filter 1: ON PK Fc 1000 Hz Gain -3.06 dB Q 1.40", 136, 169, 27,
         "Gain -3.06 dB moved to -3.1 dB"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 25 dB Q 1.40", 136, 400, 27,
         "Gain 25 dB moved to 20.0 dB"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 1 dB Q 9", 136, 210, 59, "Q 9 moved to 3.00"},
        {"Filter 1: ON PK Fc 25000 Hz Gain 1 dB Q 1", 240, 210, 19, "turns the band off"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 1 dB", 136, 210, 5, "no Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CAudio_Data program;
        std::vector<std::string> warnings;
        // Each single line must count as exactly one applied filter, even when it is moved.
        ASSERT_EQ(CFilterText::Import(c.line, program, kOut1, warnings), 1);
        const CFilter& band = program.GetOut(0).GetBand(0);
        EXPECT_EQ(band.GetFreqIndex(), c.freq);
        EXPECT_EQ(band.GetGainCode(), c.gain);
        EXPECT_EQ(band.GetQCode(), c.q);
        // An empty warning in a case means the list must stay empty.
        if (*c.warning == '\0')
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        else
            EXPECT_TRUE(HasWarning(warnings, c.warning))
                << (warnings.empty() ? "none" : warnings.front());
    }
}

TEST(FilterTextTest, FiltersWithoutCounterpartAreSkippedAndLeftoverBandsGoFlat) {
    CAudio_Data program;
    program.GetOut(0).GetBand(2).SetGainIndex(300);
    program.GetOut(0).GetBand(2).SetFreqIndex(100);
    const std::string text = "Preamp: -6 dB\n"
                             "Filter 1: ON LP Fc 80 Hz\n"
                             "Filter 2: ON PK Fc 99.2 Hz Gain 2 dB Q 1\n"
                             "Filter 3: ON HS Fc 8000 Hz Gain -2 dB\n"
                             "Filter 4: OFF None\n";
    std::vector<std::string> warnings;
    // Only filters 2 and 3 are applied. The preamp and the low-pass are skipped with one warning
    // each, and "OFF None" counts neither as a filter nor as a warning.
    EXPECT_EQ(CFilterText::Import(text, program, kOut1, warnings), 2);
    EXPECT_TRUE(HasWarning(warnings, "line 1: \"Preamp: -6 dB\" has no counterpart"));
    EXPECT_TRUE(HasWarning(warnings, "line 2: Filter 1: type LP has no counterpart"));
    EXPECT_EQ(warnings.size(), 2u);
    // A fresh band starts bypassed, and a skipped filter leaves it that way.
    EXPECT_EQ(program.GetOut(0).GetBand(0).GetBypass(), 1) << "a filter left out moves nothing";
    EXPECT_EQ(program.GetOut(0).GetBand(1).GetType(), 0);
    EXPECT_EQ(program.GetOut(0).GetBand(2).GetType(), 2);
    EXPECT_EQ(program.GetOut(0).GetBand(3).GetBypass(), 1) << "a band the text leaves out is flat";

    std::vector<std::string> inputWarnings;
    // Channel 0 is input in1, whose bands take only peaking filters, so the shelf line applies
    // nothing.
    EXPECT_EQ(CFilterText::Import("Filter 1: ON LS Fc 100 Hz Gain 2 dB", program, 0, inputWarnings),
              0);
    EXPECT_TRUE(HasWarning(inputWarnings, "input bands are peaking only"));
}

TEST(FilterTextTest, MoreFiltersThanBandsAndBadLinesAreReported) {
    std::string text;
    for (int i = 1; i <= 7; ++i)
        text += "Filter " + std::to_string(i) + ": ON PK Fc 1000 Hz Gain 1 dB Q 1\n";
    text += "Filter 8: ON PK Fc abc Hz\nFilter x: ON PK\n";
    CAudio_Data program;
    std::vector<std::string> warnings;
    // Six filters fit and the seventh is rejected, because this channel has six bands.
    EXPECT_EQ(CFilterText::Import(text, program, kOut1, warnings), 6);
    EXPECT_TRUE(HasWarning(warnings, "line 7: Filter 7: no band 7 (this channel has 6)"));
    EXPECT_TRUE(HasWarning(warnings, "line 8: Fc needs a number"));
    EXPECT_TRUE(HasWarning(warnings, "line 9: bad filter number"));

    CAudio_Data untouched;
    std::vector<std::string> none;
    // Text with no filter line applies nothing and leaves even band 0 at its default.
    EXPECT_EQ(CFilterText::Import("nothing here\n", untouched, kOut1, none), 0);
    EXPECT_EQ(untouched.GetOut(0).GetBand(0).GetBypass(), 1);
}

// Each junk line carries control characters and has no counterpart.
TEST(FilterTextTest, AJunkTextGivesOneLineOfWarningPerLineUpToABound) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\x1b]0;junk\x07\n";
    CAudio_Data program;
    std::vector<std::string> warnings;
    EXPECT_EQ(CFilterText::Import(text, program, kOut1, warnings), 0);
    // The first 1000 warnings are kept and one summary line counts the other 4000 of the 5000.
    ASSERT_EQ(warnings.size(), 1001u);
    // Control characters in the quoted line are shown as \x escapes in upper-case hex.
    EXPECT_EQ(warnings.front(), "line 1: \"\\x1B]0;junk\\x07\" has no counterpart; ignored");
    EXPECT_EQ(warnings.back(), "4000 more warnings not shown");
}

} // namespace
