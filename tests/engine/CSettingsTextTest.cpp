/*
 * Tests for CSettingsText, which describes a program as lines of section, key and text in the
 * console's units. ToJson then groups those lines into sections.
 */
#include "engine/CSettingsText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Returns "<missing>" rather than an empty string, so a key that Describe never wrote shows up in
// the failure message.
std::string TextOf(const std::vector<SettingLine>& lines, const std::string& section,
                   const std::string& key) {
    for (const SettingLine& l : lines)
        if (l.section == section && l.key == key)
            return l.text;
    return "<missing>";
}

// The multiplier doubles with each step of the second argument: 0 gives 2X, 1 gives 4X and 5 gives
// 32X.
TEST(SettingsTextTest, ReleaseTextFollowsTheAttack) {
    EXPECT_EQ(CSettingsText::ReleaseText(3, 0), "2X (1.2ms)");
    EXPECT_EQ(CSettingsText::ReleaseText(16, 5), "32X (320ms)");
    EXPECT_EQ(CSettingsText::ReleaseText(0, 1), "4X (1.2ms)");
}

TEST(SettingsTextTest, SettingsInTheConsolesUnits) {
    CAudio_Data program;
    // GetOut(1) is reported under the section "Output 2".
    CAudio_OutData& out = program.GetOut(1);
    out.SetGain(95);
    out.SetRoute(5);
    out.SetPolarity(0);
    out.SetDelay(2555);
    out.SetLimThreshold(40);
    out.GetHighPass().SetFreqIndex(60);
    out.GetHighPass().SetFamily(2);
    out.GetHighPass().SetSlope(3);
    out.GetBand(0).SetFreqIndex(136);
    out.GetBand(0).SetGainIndex(230);
    out.GetBand(1).SetType(1);
    out.GetBand(1).SetSlope(0);
    // Describe quotes the name and converts the non-UTF-8 byte to the two-byte UTF-8 form expected
    // below.
    program.GetIn(0).SetName("Kick\xe9"); // not UTF-8: read as Latin-1

    const auto lines = CSettingsText::Describe(program);
    const struct {
        const char *section, *key, *text;
    } cases[] = {
        {"Output 2", "Gain", "-2.5 dB"},
        {"Output 2", "Route", "A+C"},
        {"Output 2", "Polarity", "POL--"},
        {"Output 2", "Delay", "999.992 ms"},
        {"Output 2", "Limiter threshold", "0.0 dBu"},
        {"Output 2", "Limiter attack", "0.6 ms"},
        {"Output 2", "High-pass", "111.0 Hz ButterW 48dB"},
        {"Output 2", "Low-pass", "OFF Lin-Ril 12dB"},
        {"Output 2", "Band 1", "Parameter 1000.0 Hz 3.0 dB Q 0.30"},
        {"Output 2", "Band 2", "Lo_Shelf OFF 0.0 dB slope 6 Bypass"},
        {"Input A", "Name", "\"Kick\xc3\xa9\""},
        {"Input A", "On", "ON"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(lines, c.section, c.key), c.text) << c.section << " " << c.key;

    // Describe yields 13 sections, with Output 2 seventh; "codes" holds the raw values behind a
    // setting's text, here the 95 given to SetGain.
    const nlohmann::json json = CSettingsText::ToJson(lines);
    EXPECT_EQ(json["sections"].size(), 13u);
    EXPECT_EQ(json["sections"][6]["section"], "Output 2");
    EXPECT_EQ(json["sections"][6]["settings"][2]["codes"], nlohmann::json::array({95}));
}

} // namespace
