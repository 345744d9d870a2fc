/*
 * Tests CPacer::Tick, CDeviceSearch and CMeterPoll against a pseudo-terminal line. Frames queued
 * on a CCommand go out one per tick, replies are fed back with FeedBytes, and each test reads from
 * the pty's master side what was written. The fixture opens the port in SetUp with device 1
 * current. TearDown closes it and puts the device ID globals back, because a search rewrites them.
 * Each test checks the flags one tick returns, such as sent, progress, lastSent, refused, gaveUp
 * or ended, and the queue and port state they leave behind.
 */
#include "comm/CPacer.h"

#include "CommandTestSupport.h"
#include "comm/CCommand.h"
#include "comm/CDeviceSearch.h"
#include "comm/CMeterPoll.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

namespace {


class PacerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CurrentDeviceId = 1;
        ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
    }
    void TearDown() override {
        // The port is closed first, then the ID table is reset so slot i holds i + 1 (slot 0 holds
        // 1, and so on). The next test then starts from the same mapping, whatever a search wrote.
        m_Command.ClosePort();
        for (int i = 0; i < kDeviceIdCount; ++i)
            g_DeviceIdTable[i] = static_cast<std::uint16_t>(i + 1);
        g_CurrentDeviceId = 1;
    }

    PtyMaster m_Line;
    RecordingOwner m_Owner;
    CCommand m_Command;
    CAudio_Data m_Live;
};

TEST_F(PacerTest, TrackedFramesReportProgressAndTheLastOne) {
    // The meter request is queued without tracking, so sending it reports no progress. The two
    // channel reads carry progress steps 7 and 8, and only the second is marked last.
    m_Command.QueueFrame(m_Live.BuildMeterRequest()); // untracked
    m_Command.QueueFrame(m_Live.BuildReadLiveChannel(0, 0), true, false, 7);
    m_Command.QueueFrame(m_Live.BuildReadLiveChannel(11, 0), true, true, 8);

    PaceResult r = CPacer::Tick(m_Command);
    EXPECT_TRUE(r.sent);
    EXPECT_FALSE(r.progress);
    // Every frame written to the line is preceded by three 0xFF, so reading 18 bytes takes those
    // three plus the meter request.
    EXPECT_EQ(m_Line.Read(18), Cat({{0xFF, 0xFF, 0xFF}, m_Live.BuildMeterRequest()}));
    // The 'W' reply answers the meter request, which frees the line so the next tick can send the
    // first tracked read.
    m_Command.FeedBytes(Cat({{0xFF}, LineFrame('W', 1, 0, 0, 0, Bytes(12, 0))}));

    r = CPacer::Tick(m_Command);
    EXPECT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 7);
    EXPECT_FALSE(r.lastSent);
    r = CPacer::Tick(m_Command); // no reply yet: nothing goes out
    EXPECT_FALSE(r.sent);
    // A tick that finds the head still waiting sends nothing but charges it a retry, so after one
    // silent tick the counter reads 1.
    EXPECT_EQ(m_Command.GetHead()->m_nRetries, 1);
    m_Command.FeedBytes(Cat({{0xFF}, LineFrame('S', 1, 0, 0, 0, Bytes(50, 0))}));

    // Once the 'S' record answers step 7, the next tick sends step 8 with lastSent set, and the
    // whole frame is written (shortWrite stays false).
    r = CPacer::Tick(m_Command);
    EXPECT_EQ(r.progressStep, 8);
    EXPECT_TRUE(r.lastSent);
    EXPECT_FALSE(r.shortWrite);
}

// The first send is followed by kMaxRetries silent ticks, none of which gives up. The tick after
// them gives up: it empties the queue, closes the port and leaves the command ready again.
TEST_F(PacerTest, SixthSilentTickGivesUpAndClosesThePort) {
    m_Command.QueueFrame(m_Live.BuildReadLiveChannel(0, 0), true, false, 0);
    m_Command.QueueFrame(m_Live.BuildReadLiveChannel(1, 0), true, false, 1);
    ASSERT_TRUE(CPacer::Tick(m_Command).sent);
    for (int tick = 1; tick <= CPacer::kMaxRetries; ++tick) {
        const PaceResult r = CPacer::Tick(m_Command);
        ASSERT_FALSE(r.gaveUp) << "tick " << tick;
        EXPECT_FALSE(r.sent);
    }
    EXPECT_TRUE(CPacer::Tick(m_Command).gaveUp);
    EXPECT_TRUE(m_Command.IsQueueEmpty());
    EXPECT_FALSE(m_Command.IsOpen());
    EXPECT_TRUE(m_Command.IsReady());
    // After giving up, the queue is empty, so a further tick has nothing to send even though the
    // port is closed.
    EXPECT_FALSE(CPacer::Tick(m_Command).sent) << "an empty queue sends nothing";
}

// A reply that never answers costs a retry per try, as silence does. A refusal of the device
// asked ends the frame's transfer and keeps the line; any other wrong reply ends the connection.
TEST_F(PacerTest, WrongReplyAtEveryTryEndsAtTheRetryLimit) {
    const struct {
        const char* name;
        Bytes reply;
        bool refused;
        bool silentLast; // the last try meets silence (its reply late on a busy line)
    } cases[] = {
        {"refused", LineFrame('U', 1, 0, 0, 0, {}), true, false},
        {"refused_then_silence", LineFrame('U', 1, 0, 0, 0, {}), true, true},
        {"meters_instead", LineFrame('W', 1, 0, 0, 0, Bytes(12, 0)), false, false},
        // Another unit's refusal is no word on this request: its processor stayed silent.
        {"refused_by_another_device", LineFrame('U', 2, 0, 0, 0, {}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that ended in gaveUp closed the port, so the next case reopens it before reusing
        // the same command.
        if (!m_Command.IsOpen()) {
            ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
        }
        m_Command.ClearQueue();
        m_Command.SetReady(true);
        const Frame name = m_Live.BuildStoreProgramName("Show", 0);
        {
            // The name and the two channel stores are queued inside one TransferScope, and a
            // refusal drops all three together. The limiter edit is queued after the scope, so it
            // is its own request and survives the refusal, as the check below it requires.
            const CCommand::TransferScope transfer(m_Command);
            m_Command.QueueFrame(name);
            m_Command.QueueFrame(m_Live.BuildStoreOutputChannel(0, 0), true, false, 1);
            m_Command.QueueFrame(m_Live.BuildStoreOutputChannel(1, 0), true, true, 2);
        }
        const Frame edit = m_Live.GetOut(0).BuildLimiterFrame();
        m_Command.QueueFrame(edit);

        int sends = 0;
        PaceResult r;
        // The tick count is capped at 20 so that a case which never refuses or gives up still ends
        // the loop.
        for (int tick = 0; tick < 20 && !r.refused && !r.gaveUp; ++tick) {
            r = CPacer::Tick(m_Command);
            if (r.sent) {
                ++sends;
                // Every try writes the same name frame again, because no case's reply answers it
                // and the head never moves on.
                EXPECT_EQ(m_Line.Read(name.size() + 3), Cat({{0xFF, 0xFF, 0xFF}, name}));
                // In refused_then_silence the last try gets no reply. The checks below still
                // expect refused and the refusal as r.reply, so a refusal met on an earlier try
                // carries through to the end.
                if (!(c.silentLast && sends == CPacer::kMaxRetries + 1))
                    m_Command.FeedBytes(Cat({{0xFF}, c.reply}));
            }
        }
        // One first send plus one per retry makes kMaxRetries + 1 sends in every case.
        EXPECT_EQ(sends, CPacer::kMaxRetries + 1);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.gaveUp, !c.refused);
        // The result names the request that failed and the last wrong reply it met, so a caller
        // can report both.
        EXPECT_EQ(r.request, name);
        EXPECT_EQ(r.reply, c.reply);
        // Only a refusal keeps the port open. Every other wrong reply ends the connection, and
        // with it the rest of the queue.
        EXPECT_EQ(m_Command.IsOpen(), c.refused);
        if (c.refused) {
            ASSERT_EQ(m_Command.GetQueueSize(), 1u) << "the edit of its own stays";
            EXPECT_EQ(m_Command.GetHead()->m_Frame, edit);
            EXPECT_TRUE(CPacer::Tick(m_Command).sent);
            EXPECT_EQ(m_Line.Read(edit.size() + 3), Cat({{0xFF, 0xFF, 0xFF}, edit}));
        } else {
            EXPECT_TRUE(m_Command.IsQueueEmpty());
        }
    }
}

TEST_F(PacerTest, SearchGivesUpAProbeAnsweredWronglyAndEndsOnAnEcho) {
    // The search probes IDs 1 to 2, and each Tick is given the last ID of the range. The head's
    // progress step is the ID being probed.
    CDeviceSearch::Begin(m_Command, 1, 2);
    // The loop keeps answering the probe for ID 1 with 'T' until that probe leaves the head. 'T'
    // is not a search answer, so each reply only uses up a retry.
    for (int tick = 0; tick < 20 && m_Command.GetHead() != nullptr &&
                       m_Command.GetHead()->m_nProgressStep == 1;
         ++tick) {
        if (CDeviceSearch::Tick(m_Command, 2).progress) {
            ASSERT_EQ(m_Line.Read(13).size(), 13u);
            m_Command.FeedBytes(Cat({{0xFF}, LineFrame('T', 1, 0, 0, 0, {})}));
        }
    }
    // Wrong replies are kept with the probed ID and a description of the reply, in the same form
    // that CReplyMatch::DescribeReply produces.
    ASSERT_EQ(CDeviceSearch::WrongReplies(),
              std::vector<std::string>{"ID 1: 'T' (accepted)"});
    ASSERT_TRUE(CDeviceSearch::Tick(m_Command, 2).progress);
    // 13 bytes are the three 0xFF lead bytes plus a 10-byte probe.
    const Bytes probe2 = m_Line.Read(13);
    // The line sends it straight back: a processor behind three 0xFF would send the same.
    m_Command.FeedBytes(probe2);
    // A probe can be answered by its own bytes, so an echo is not accepted as an answer. Instead
    // the search sends a check that carries progress step 2.
    SearchTickResult r = CDeviceSearch::Tick(m_Command, 2);
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(r.progress) << "the echo check goes out";
    EXPECT_EQ(r.progressStep, 2);
    const Bytes check = m_Line.Read(18);
    // The check is a meter request to ID 2 with 2 in every header byte. Only an echo can return it
    // unchanged.
    EXPECT_EQ(check, Cat({{0xFF, 0xFF, 0xFF}, LineFrame('W', 2, 2, 2, 2, Bytes(6, 0))}));
    m_Command.FeedBytes(check); // no processor answers a meter request with itself
    r = CDeviceSearch::Tick(m_Command, 2);
    // The search ends, flagged as an echo, with no IDs found.
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(r.echo);
    EXPECT_TRUE(CDeviceSearch::FoundIds().empty());
}

// CMeterPoll::Tick queues a request only on an empty queue. The second call finds the first
// request still queued, returns false and adds nothing.
TEST_F(PacerTest, MeterRequestOnlyOnAnEmptyQueue) {
    EXPECT_TRUE(CMeterPoll::Tick(m_Command, m_Live));
    EXPECT_FALSE(CMeterPoll::Tick(m_Command, m_Live));
    EXPECT_EQ(m_Command.GetQueueSize(), 1u);
    EXPECT_EQ(m_Command.GetHead()->m_Frame, m_Live.BuildMeterRequest());
    // The meter request is untracked, so it never reports progress to a caller.
    EXPECT_FALSE(m_Command.GetHead()->m_bTracked);
}

TEST_F(PacerTest, SearchDropsASilentProbeOnItsFourthTickAndEndsOnTheLastId) {
    // Begin(2, 3) queues one probe per ID in the range, which is two probes here.
    CDeviceSearch::Begin(m_Command, 2, 3);
    EXPECT_TRUE(CDeviceSearch::FoundIds().empty());
    ASSERT_EQ(m_Command.GetQueueSize(), 2u);

    SearchTickResult r = CDeviceSearch::Tick(m_Command, 3);
    EXPECT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 2);
    for (int tick = 1; tick <= CDeviceSearch::kMaxRetries; ++tick)
        EXPECT_FALSE(CDeviceSearch::Tick(m_Command, 3).progress);
    // After kMaxRetries silent ticks the probe for ID 2 is still queued. The next tick drops it,
    // leaving one probe and the command ready for it.
    EXPECT_EQ(m_Command.GetQueueSize(), 2u);
    r = CDeviceSearch::Tick(m_Command, 3); // fourth silent tick
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(m_Command.GetQueueSize(), 1u);
    EXPECT_TRUE(m_Command.IsReady());

    r = CDeviceSearch::Tick(m_Command, 3);
    EXPECT_EQ(r.progressStep, 3);
    // The 's' answer from ID 3, naming 3, is a proper search answer, so the search is done.
    m_Command.FeedBytes(Cat({{0xFF}, LineFrame('s', 3, 0, 0, 0, {3})}));
    EXPECT_TRUE(CDeviceSearch::IsDone(m_Command));
    // Finish returns the found IDs, makes the first of them current and closes the port that the
    // search used.
    EXPECT_EQ(CDeviceSearch::Finish(m_Command), std::vector<std::uint8_t>{3});
    EXPECT_EQ(g_CurrentDeviceId, 3);
    EXPECT_FALSE(m_Command.IsOpen());
}

TEST_F(PacerTest, SearchWithoutAnswersEndsWhenTheLastProbeIsDropped) {
    // A range of the single ID 250 that never answers. Five ticks are enough to send its probe,
    // let it time out and drop it, which ends the search.
    CDeviceSearch::Begin(m_Command, 250, 250);
    bool ended = false;
    for (int tick = 0; tick < 5; ++tick)
        ended = CDeviceSearch::Tick(m_Command, 250).ended;
    EXPECT_TRUE(ended);
    EXPECT_TRUE(CDeviceSearch::Finish(m_Command).empty());
    // With nothing found, Finish leaves the current device ID at 0.
    EXPECT_EQ(g_CurrentDeviceId, 0);
}

} // namespace
