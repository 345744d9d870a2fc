// A channel's whole record, where the console sends one instead of its blocks, leaves the
// processor exactly as the blocks would have.
#include "model/CAudio_Data.h"
#include "model/ProgramSendPlan.h"
#include "sim/ProgramMemory.h"

#include <gtest/gtest.h>

#include <span>

namespace {

// Payload takes the bytes from index kHeader on, and reads their count from index kHeader - 1,
// which is 6.
constexpr std::size_t kHeader = 7;

std::span<const std::uint8_t> Payload(const Frame& f) {
    // at() makes a frame of six bytes or fewer throw rather than read past its end.
    return std::span(f).subspan(kHeader, f.at(kHeader - 1));
}

// What the simulator does with one frame of a switch: an edit ('R') or a record ('X', slot 0).
void Apply(dspsim::ProgramMemory& memory, const Frame& f) {
    // Requires more than kHeader + 2 bytes, so the fields f[1] to f[6] read below exist.
    ASSERT_GT(f.size(), kHeader + 2);
    // For 'R', f[4] is the channel and f[5] the block; 'X' counts only with f[3] zero, and stores
    // the whole record of channel f[4]; any other frame fails the test.
    if (f[1] == 'R')
        ASSERT_TRUE(memory.ApplyEdit(f[4], f[5], Payload(f)));
    else if (f[1] == 'X' && f[3] == 0)
        ASSERT_TRUE(memory.StoreRecord(f[4], Payload(f)));
    else
        FAIL() << "unexpected frame " << int{f[1]};
}

// The processor running a, its input spare bytes its own (the console never sets them).
dspsim::ProgramMemory Running(CAudio_Data& a) {
    dspsim::ProgramMemory memory;
    // Indexes 0 to 3 hold input records and 4 to 11 hold output records, so output o is restored
    // at index o + 4. Each record is built for slot 0.
    for (int ch = 0; ch < 12; ++ch) {
        const Frame record =
            ch < 4 ? a.BuildStoreInputChannel(ch, 0) : a.BuildStoreOutputChannel(ch - 4, 0);
        std::vector<std::uint8_t> bytes(Payload(record).begin(), Payload(record).end());
        // Byte 11 of input record ch is set to 0x30 + ch (0x32 for channel 2). Both memories start
        // with these values before any frame is applied.
        if (ch < 4)
            bytes[11] = static_cast<std::uint8_t>(0x30 + ch);
        memory.RestoreRecord(static_cast<std::size_t>(ch), bytes);
    }
    return memory;
}

TEST(RecordVersusBlocksTest, PlannedFramesLeaveTheProcessorAsTheBlocksDo) {
    struct Case {
        const char* what;
        void (*change)(CAudio_Data&);
        // The number of sends ProgramSendPlan is expected to produce for the change.
        std::size_t frames;
    };
    // The counts follow how far each change spreads: a change on all twelve channels plans 12
    // sends, one band plans one, and changes on two channels plan two each.
    const std::vector<Case> cases{
        {"everything",
         [](CAudio_Data& d) {
             for (int i = 0; i < d.GetInCount(); ++i) {
                 d.GetIn(i).SetName("In" + std::to_string(i));
                 d.GetIn(i).SetDelay(40 + i);
                 d.GetIn(i).SetPolarity(0);
                 for (int b = 0; b < 6; ++b) {
                     d.GetIn(i).GetBand(b).SetGainIndex(220 + b);
                     d.GetIn(i).GetBand(b).SetFreqIndex(30 + 20 * b);
                 }
             }
             for (int o = 0; o < d.GetOutCount(); ++o) {
                 CAudio_OutData& out = d.GetOut(o);
                 out.SetName("Out" + std::to_string(o));
                 out.SetGain(static_cast<std::uint8_t>(90 + o));
                 out.SetRoute(static_cast<std::uint8_t>(1 + o % 15));
                 out.SetLimThreshold(30);
                 out.SetLimRelease(3);
                 out.GetHighPass().SetFreqIndex(40);
                 out.GetLowPass().SetFreqIndex(190);
                 out.GetLowPass().SetSlope(2);
                 for (int b = 0; b < 6; ++b) {
                     out.GetBand(b).SetGainIndex(170 + b);
                     out.GetBand(b).SetQIndex(10 + b);
                     out.GetBand(b).SetType(b % 3);
                 }
                 out.GetBand(5).SetBypass(1);
             }
         },
         12},
        {"one band", [](CAudio_Data& d) { d.GetOut(3).GetBand(1).SetGainIndex(150); }, 1},
        {"several blocks of two channels",
         [](CAudio_Data& d) {
             d.GetIn(3).SetDelay(99);
             d.GetIn(3).SetName("Kick");
             d.GetOut(7).SetGain(10);
             d.GetOut(7).GetLowPass().SetFreqIndex(120);
         },
         2},
        {"an input band slope the band frame cannot carry",
         [](CAudio_Data& d) {
             d.GetIn(0).SetDelay(5);
             d.GetIn(0).GetBand(2).SetSlope(1);
             d.GetIn(0).GetBand(2).SetGainIndex(250);
         },
         2},
    };
    // In each case a and b start equal; a is what the processor holds and b gets the change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAudio_Data a;
        CAudio_Data b;
        b.CopyFrom(a);
        c.change(b);
        // Both processors start from a. One receives a frame for every block that differs; the
        // other receives only the planned sends. All twelve records must then match.
        dspsim::ProgramMemory byBlocks = Running(a);
        dspsim::ProgramMemory byPlan = Running(a);
        for (const ProgramBlock& block : ProgramBlocks::Differing(a, b))
            ASSERT_NO_FATAL_FAILURE(Apply(byBlocks, ProgramBlocks::BuildFrame(b, block)));
        const auto sends = ProgramSendPlan::Plan(a, b);
        // A wrong count is reported, but the records are still compared.
        EXPECT_EQ(sends.size(), c.frames);
        for (const ProgramSend& send : sends)
            ASSERT_NO_FATAL_FAILURE(Apply(byPlan, ProgramSendPlan::BuildFrame(b, send)));
        for (std::size_t ch = 0; ch < 12; ++ch) {
            const auto x = byBlocks.Record(ch);
            const auto y = byPlan.Record(ch);
            EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << "channel " << ch;
        }
        // Without this check the test would also pass if neither set of frames changed anything,
        // because both memories would still equal a fresh Running(a).
        EXPECT_FALSE(byBlocks == Running(a)) << "the change reached the processor";
    }
}

} // namespace
