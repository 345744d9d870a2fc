/*
 * Checks ProgramCompare::Compare, which lists SettingDifference entries between a console-side and
 * a processor-side CAudio_Data, and ChannelText, which names a channel. Each entry carries a slot,
 * a channel number, a setting name, and both values as text in the console's units. Channel
 * numbers run over the inputs first and the outputs after, so output 0 is channel 4 and output 7
 * is channel 11. Bands are named from 1, so band index 2 reads as "Band 3". A slot passed to
 * Compare is copied into every entry.
 */
#include "model/CAudio_Data.h"
#include "model/ProgramCompare.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ProgramCompareTest, EqualProgramsHaveNoDifference) {
    CAudio_Data a;
    CAudio_Data b;
    a.GetOut(3).GetBand(2).SetGainIndex(260);
    // CopyFrom makes b equal to a, including the changed band gain.
    b.CopyFrom(a);
    EXPECT_TRUE(ProgramCompare::Compare(a, b).empty());
}

// The console keeps a bypassed band's gain but sends it flat; a processor that holds it flat
// matches, and one that holds the kept gain does not. A band the console sends with its gain
// matches a processor that holds that gain, whatever the processor's side calls bypassed.
TEST(ProgramCompareTest, ABypassedBandComparesAsItIsSent) {
    CAudio_Data console;
    CFilter& band = console.GetIn(2).GetBand(1);
    band.SetGainIndex(134);
    band.SetBypass(1);
    CAudio_Data flat;
    // A default program holds the band flat, which is what the bypassed band is sent as.
    EXPECT_TRUE(ProgramCompare::Compare(console, flat).empty());
    CAudio_Data kept;
    kept.GetIn(2).GetBand(1).SetGainIndex(134);
    const auto d = ProgramCompare::Compare(console, kept);
    ASSERT_EQ(d.size(), 1u);
    // Band index 1 is named "Band 2".
    EXPECT_EQ(d[0].setting, "Band 2 gain");

    CAudio_Data sent;
    // The two sides set frequency and gain in opposite orders, and the result must not depend on
    // that order.
    sent.GetIn(0).GetBand(3).SetFreqIndex(0);
    sent.GetIn(0).GetBand(3).SetGainIndex(230);
    CAudio_Data held;
    held.GetIn(0).GetBand(3).SetGainIndex(230);
    held.GetIn(0).GetBand(3).SetFreqIndex(0);
    EXPECT_TRUE(ProgramCompare::Compare(sent, held).empty());
}

TEST(ProgramCompareTest, EachSettingIsNamedAndShownInTheConsolesUnits) {
    struct Case {
        const char* what;
        std::function<void(CAudio_Data&)> processorSide;
        SettingDifference expected;
    };
    const std::vector<Case> cases = {
        {"output gain", [](CAudio_Data& p) { p.GetOut(0).SetGain(130); },
         {0, 4, "Gain", "0.0 dB", "1.0 dB"}},
        {"band gain", [](CAudio_Data& p) { p.GetIn(1).GetBand(2).SetGainIndex(185); },
         {0, 1, "Band 3 gain", "0.0 dB", "-1.5 dB"}},
        {"band Q", [](CAudio_Data& p) { p.GetOut(5).GetBand(0).SetQIndex(19); },
         {0, 9, "Band 1 Q", "", "1.00"}},
        {"route", [](CAudio_Data& p) { p.GetOut(2).SetRoute(5); },
         {0, 6, "Route", "", "A+C"}},
        {"crossover family", [](CAudio_Data& p) { p.GetOut(1).GetHighPass().SetFamily(2); },
         {0, 5, "High-pass type", "", "ButterW"}},
        {"polarity", [](CAudio_Data& p) { p.GetIn(0).SetPolarity(0); },
         {0, 0, "Polarity", "POL+", "POL--"}},
        {"channel name", [](CAudio_Data& p) { p.GetOut(7).SetName("Sub"); },
         {0, 11, "Name", "", "\"Sub\""}},
    };
    for (const Case& c : cases) {
        CAudio_Data console;
        CAudio_Data processor;
        c.processorSide(processor);
        const auto d = ProgramCompare::Compare(console, processor);
        ASSERT_EQ(d.size(), 1u) << c.what;
        EXPECT_EQ(d[0].slot, c.expected.slot) << c.what;
        EXPECT_EQ(d[0].channel, c.expected.channel) << c.what;
        EXPECT_EQ(d[0].setting, c.expected.setting) << c.what;
        // Rows with an empty console text skip that check, because only the processor's side is
        // specified there.
        if (!c.expected.console.empty()) {
            EXPECT_EQ(d[0].console, c.expected.console) << c.what;
        }
        EXPECT_EQ(d[0].processor, c.expected.processor) << c.what;
        // Both sides' texts must differ, so a difference is never reported as identical text.
        EXPECT_NE(d[0].console, d[0].processor) << c.what;
    }
}

TEST(ProgramCompareTest, DifferencesOfAStoredSlotCarryTheSlot) {
    CAudio_Data console;
    CAudio_Data processor;
    processor.GetIn(0).SetDelay(480);
    processor.GetOut(0).SetLimThreshold(10);
    // The third argument is the slot, and each difference must carry it.
    const auto d = ProgramCompare::Compare(console, processor, 5);
    ASSERT_EQ(d.size(), 2u);
    // Input 0's delay comes before output 0's limiter threshold, so inputs are listed before
    // outputs.
    EXPECT_EQ(d[0].slot, 5);
    EXPECT_EQ(d[0].setting, "Delay");
    EXPECT_NE(d[0].processor.find(" ms"), std::string::npos) << d[0].processor;
    EXPECT_EQ(d[1].setting, "Limiter threshold");
    // A slot of 0 adds no slot prefix, and channel 11 reads as "Output 8".
    EXPECT_EQ(ProgramCompare::ChannelText(5, 0), "Slot 5 Input A");
    EXPECT_EQ(ProgramCompare::ChannelText(0, 11), "Output 8");
}

} // namespace
