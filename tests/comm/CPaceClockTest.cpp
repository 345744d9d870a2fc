#include "comm/CPaceClock.h"

#include "CommandTestSupport.h"
#include "comm/CCommand.h"
#include "comm/CPacer.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

namespace {

class PaceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CurrentDeviceId = 1;
        ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
        m_Command.QueueFrame(m_Live.BuildReadLiveChannel(0, 0), true, false, 0);
        m_Command.QueueFrame(m_Live.BuildReadLiveChannel(1, 0), true, true, 1);
    }
    void TearDown() override { m_Command.ClosePort(); }

    // A pacing tick as the window and dspctl run it.
    PaceResult Tick(CPaceClock& clock) {
        const PaceResult r = CPacer::Tick(m_Command);
        clock.TickRan(m_Command);
        return r;
    }
    Bytes Record(std::uint8_t channel) {
        return Cat({{0xFF}, LineFrame('S', 1, 0, channel, 0, Bytes(50, 0))});
    }

    PtyMaster m_Line;
    RecordingOwner m_Owner;
    CCommand m_Command;
    CAudio_Data m_Live;
};

TEST_F(PaceClockTest, FastBringsTheTickForwardOncePerCheckedReply) {
    CPaceClock clock(LinePacing::Fast);
    ASSERT_TRUE(Tick(clock).sent);
    EXPECT_FALSE(clock.HastenAfterReceive(m_Command)) << "nothing received yet";
    m_Command.FeedBytes(Record(0));
    EXPECT_EQ(clock.HastenAfterReceive(m_Command), CPaceClock::kFastGapMs);
    EXPECT_FALSE(clock.HastenAfterReceive(m_Command)) << "once per tick";
    ASSERT_TRUE(Tick(clock).lastSent);
    m_Command.FeedBytes(Record(1));
    EXPECT_FALSE(clock.HastenAfterReceive(m_Command)) << "the queue is done: nothing to send";
}

TEST_F(PaceClockTest, StandardNeverHastens) {
    CPaceClock clock;
    ASSERT_TRUE(Tick(clock).sent);
    m_Command.FeedBytes(Record(0));
    EXPECT_FALSE(clock.HastenAfterReceive(m_Command));
}

// Only a whole frame with a good checksum frees the line early; anything else waits for the
// deadline, where the tick counts it as Standard pacing does.
TEST_F(PaceClockTest, NoUsableReplyLeavesTheDeadline) {
    Bytes damaged = Record(0);
    damaged[damaged.size() - 2] ^= 0xFF;
    Bytes cut = Record(0);
    cut.resize(cut.size() / 2);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"empty read", {}}, {"bad checksum", damaged}, {"half a frame", cut},
                 {"noise", {0x12, 0x00, 0x7E}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPaceClock clock(LinePacing::Fast);
        m_Command.SetReady(true);
        ASSERT_TRUE(Tick(clock).sent);
        m_Command.FeedBytes(c.bytes);
        EXPECT_FALSE(clock.HastenAfterReceive(m_Command));
    }
}

// A reply that does not answer frees the line too: the head goes again sooner, its retry
// already counted, so the retry limit ends it after as many tries as at the full period.
TEST_F(PaceClockTest, WrongReplyHastensTheRetryAndTheLimitStands) {
    CPaceClock clock(LinePacing::Fast);
    const Bytes refusal = Cat({{0xFF}, LineFrame('U', 1, 0, 0, 0, {})});
    int tries = 0;
    PaceResult r;
    while (!(r = Tick(clock)).refused && tries < 20) {
        ASSERT_TRUE(r.sent);
        ++tries;
        m_Command.FeedBytes(refusal);
        EXPECT_EQ(clock.HastenAfterReceive(m_Command), CPaceClock::kFastGapMs);
    }
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(tries, CPacer::kMaxRetries + 1);
}

TEST(LinePacingTest, NamesRoundTrip) {
    for (const LinePacing p : {LinePacing::Standard, LinePacing::Fast})
        EXPECT_EQ(ParseLinePacing(LinePacingName(p)), p);
    EXPECT_FALSE(ParseLinePacing("Fast"));
    EXPECT_FALSE(ParseLinePacing(""));
}

} // namespace
