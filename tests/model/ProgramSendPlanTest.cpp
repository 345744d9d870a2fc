/*
 * Tests ProgramSendPlan, which turns the differences between two programs into a list of sends.
 * Each send is written as {{output, channel, block}, wholeChannel}, where a whole-channel record
 * stands in for all of a channel's blocks. Channels are counted as four inputs followed by eight
 * outputs. Plan chooses between a record and single blocks. BuildFrame makes the bytes for one
 * send, and RecordCarriesBlocks checks that a channel's record and its blocks carry the same
 * values.
 */
#include "ProgramChanges.h"
#include "model/CAudio_Data.h"
#include "model/ProgramSendPlan.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramSendPlanTest, EverythingChangedGoesAsTwelveRecords) {
    CAudio_Data a;
    CAudio_Data b;
    testsupport::ChangeEveryBlock(b);
    ASSERT_EQ(ProgramBlocks::Differing(a, b).size(), ProgramBlocks::All().size());
    // Every block differs, so each channel goes as one record rather than as its many blocks.
    const auto sends = ProgramSendPlan::Plan(a, b);
    ASSERT_EQ(sends.size(), 12u);
    for (std::size_t k = 0; k < sends.size(); ++k) {
        EXPECT_TRUE(sends[k].wholeChannel);
        EXPECT_EQ(sends[k].block.output, k >= 4) << k;
        // Positions 0 to 3 are inputs 0 to 3, and positions 4 to 11 are outputs 0 to 7; for
        // example, k = 6 is output 2.
        EXPECT_EQ(sends[k].block.channel, static_cast<int>(k >= 4 ? k - 4 : k));
        // Each record frame is checked for 'X' at byte 1, 0 at byte 3 and the running channel
        // position 0 to 11 at byte 4.
        const Frame frame = ProgramSendPlan::BuildFrame(b, sends[k]);
        ASSERT_GT(frame.size(), 7u);
        EXPECT_EQ(frame[1], 'X');
        EXPECT_EQ(frame[3], 0) << "the running settings";
        EXPECT_EQ(frame[4], k);
    }
}

// A channel's record replaces its blocks only when it is fewer frames and carries the same
// bytes; otherwise the blocks go as they are.
TEST(ProgramSendPlanTest, RecordOnlyWhereFewerFramesSayTheSame) {
    struct Case {
        const char* what;
        void (*change)(CAudio_Data&);
        std::vector<ProgramSend> expected;
    };
    const int band2 = ProgramBlocks::kOutputBandFirst + 2;
    // In the first case, one changed band of output 1 goes as that band's block alone; in the
    // second, a band plus the gain of the same output goes as the record {{true, 1, 0}, true}.
    const std::vector<Case> cases{
        {"one band", [](CAudio_Data& d) { d.GetOut(1).GetBand(2).SetGainIndex(260); },
         {{{true, 1, band2}, false}}},
        {"two blocks of one output",
         [](CAudio_Data& d) {
             d.GetOut(1).GetBand(2).SetGainIndex(260);
             d.GetOut(1).SetGain(90);
         },
         {{{true, 1, 0}, true}}},
        {"one block in each of two channels",
         [](CAudio_Data& d) {
             d.GetIn(0).SetDelay(12);
             d.GetOut(3).SetLimThreshold(10);
         },
         {{{false, 0, 1}, false}, {{true, 3, 2}, false}}},
        {"an input band with a slope its band frame does not carry",
         [](CAudio_Data& d) {
             d.GetIn(2).SetDelay(12);
             d.GetIn(2).GetBand(0).SetSlope(1);
             d.GetIn(2).GetBand(0).SetGainIndex(230);
         },
         {{{false, 2, 1}, false}, {{false, 2, ProgramBlocks::kInputBandFirst}, false}}},
        {"a crossover under way carries the index it ramps through",
         [](CAudio_Data& d) {
             d.GetOut(0).SetGain(90);
             d.GetOut(0).GetHighPass().SetFreqIndex(100);
             d.GetOut(0).GetHighPass().SetRamp(1);
             // A ramp is on, and the stored index differs from the frequency index; the expected
             // plan still sends blocks 1 and 3 separately rather than output 0's record.
             d.GetOut(0).GetHighPass().SetStoredIndex(50);
         },
         {{{true, 0, 1}, false}, {{true, 0, 3}, false}}},
    };
    for (const Case& c : cases) {
        // Both programs start from defaults, so the only differences are what the case changes.
        CAudio_Data a;
        CAudio_Data b;
        c.change(b);
        EXPECT_EQ(ProgramSendPlan::Plan(a, b), c.expected) << c.what;
    }
}

TEST(ProgramSendPlanTest, RecordAndBlocksAgreeOnADefaultAndAChangedProgram) {
    CAudio_Data d;
    for (int ch = 0; ch < 12; ++ch)
        EXPECT_TRUE(ProgramSendPlan::RecordCarriesBlocks(d, ch >= 4, ch >= 4 ? ch - 4 : ch)) << ch;
    testsupport::ChangeEveryBlock(d);
    // These settings are chosen so that the record and the blocks could encode them differently;
    // the loop below checks that they still agree.
    d.GetIn(1).SetPolarity(0);
    d.GetOut(5).SetRoute(3);
    d.GetOut(5).GetBand(4).SetBypass(1); // both send the flat gain code
    for (int ch = 0; ch < 12; ++ch)
        EXPECT_TRUE(ProgramSendPlan::RecordCarriesBlocks(d, ch >= 4, ch >= 4 ? ch - 4 : ch)) << ch;
    // Output channel 8 lies past the eight outputs, so no frame is built.
    EXPECT_TRUE(ProgramSendPlan::BuildFrame(d, {{true, 8, 0}, true}).empty());
}

} // namespace
