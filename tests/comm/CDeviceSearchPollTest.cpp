#include "comm/CDeviceSearch.h"

#include "CommandTestSupport.h"
#include "comm/CCommand.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = CDeviceSearch::Clock;

// Fast pacing's search, polled with a clock the test moves: a silent ID is given up exactly
// kFastWaitMs after its probe, an answer under way buys one more wait, and an answer brings
// the next probe forward to the short gap.
class SearchPollTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner)); }
    void TearDown() override {
        m_Command.ClosePort();
        for (int i = 0; i < kDeviceIdCount; ++i)
            g_DeviceIdTable[i] = static_cast<std::uint16_t>(i + 1);
        g_CurrentDeviceId = 1;
    }
    SearchTickResult PollAt(std::chrono::milliseconds t) {
        return CDeviceSearch::Poll(m_Command, m_nLast, m_T0 + t);
    }
    static Bytes Answer(std::uint8_t id) { return Cat({{0xFF}, LineFrame('s', id, 0, 0, 0, {id})}); }

    PtyMaster m_Line;
    RecordingOwner m_Owner;
    CCommand m_Command;
    Clock::time_point m_T0 = Clock::now();
    std::uint8_t m_nLast = 4;
};

TEST_F(SearchPollTest, WaitIsTheLineTimeOfProbeAndAnswerPlusTheMargin) {
    // 26 bytes of 10 bits at 9600 baud, rounded up, and the documented margin.
    EXPECT_EQ(CDeviceSearch::kRoundTripMs, 28);
    EXPECT_EQ(CDeviceSearch::kFastWaitMs, 40);
}

TEST_F(SearchPollTest, SilentIdsGoAtTheDeadlineAnswersAfterTheGap) {
    CDeviceSearch::Begin(m_Command, 1, m_nLast);
    SearchTickResult r = PollAt(0ms);
    ASSERT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 1);

    // ID 1 is silent: still waited for just before the deadline, replaced by ID 2 at it.
    r = PollAt(std::chrono::milliseconds(CDeviceSearch::kFastWaitMs - 1));
    EXPECT_FALSE(r.progress);
    EXPECT_EQ(m_Command.GetQueueSize(), 4u);
    r = PollAt(std::chrono::milliseconds(CDeviceSearch::kFastWaitMs));
    ASSERT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 2);
    const auto sent2 = std::chrono::milliseconds(CDeviceSearch::kFastWaitMs);

    // ID 2 answers: the next probe waits out the gap after the answer was seen, not the wait.
    m_Command.FeedBytes(Answer(2));
    EXPECT_FALSE(PollAt(sent2 + 10ms).progress);
    EXPECT_FALSE(PollAt(sent2 + 10ms + std::chrono::milliseconds(CDeviceSearch::kFastGapMs - 1)).progress);
    r = PollAt(sent2 + 10ms + std::chrono::milliseconds(CDeviceSearch::kFastGapMs));
    ASSERT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 3);
    const auto sent3 = sent2 + 10ms + std::chrono::milliseconds(CDeviceSearch::kFastGapMs);

    // ID 3's answer has begun at the deadline: one more wait, and it is found.
    const Bytes answer3 = Answer(3);
    m_Command.FeedBytes(std::span(answer3).first(5));
    const auto deadline3 = sent3 + std::chrono::milliseconds(CDeviceSearch::kFastWaitMs);
    EXPECT_FALSE(PollAt(deadline3).progress);
    EXPECT_EQ(m_Command.GetQueueSize(), 2u) << "the probe of 3 is still out";
    m_Command.FeedBytes(std::span(answer3).subspan(5));
    EXPECT_TRUE(m_Command.IsReady());

    // ID 4, the last, stays silent: the search ends at its deadline.
    const auto gap = std::chrono::milliseconds(CDeviceSearch::kFastGapMs);
    EXPECT_FALSE(PollAt(deadline3 + 1ms).progress) << "the answer of 3 just seen";
    r = PollAt(deadline3 + 1ms + gap);
    ASSERT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 4);
    const auto deadline4 = deadline3 + 1ms + gap + std::chrono::milliseconds(CDeviceSearch::kFastWaitMs);
    EXPECT_FALSE(PollAt(deadline4 - 1ms).ended);
    r = PollAt(deadline4);
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.progress);
    EXPECT_TRUE(CDeviceSearch::IsDone(m_Command));
    EXPECT_EQ(CDeviceSearch::Finish(m_Command), (std::vector<std::uint8_t>{2, 3}));
}

TEST_F(SearchPollTest, AnswerThatStartsAndNeverEndsIsGivenUpAfterOneMoreWait) {
    m_nLast = 2;
    CDeviceSearch::Begin(m_Command, 1, 2);
    ASSERT_TRUE(PollAt(0ms).progress);
    const Bytes answer = Answer(1);
    m_Command.FeedBytes(std::span(answer).first(4));
    const auto wait = std::chrono::milliseconds(CDeviceSearch::kFastWaitMs);
    EXPECT_FALSE(PollAt(wait).progress);
    EXPECT_FALSE(PollAt(2 * wait - 1ms).progress);
    const SearchTickResult r = PollAt(2 * wait);
    ASSERT_TRUE(r.progress);
    EXPECT_EQ(r.progressStep, 2);
}

// An answer later than the wait still finds its ID; the probe on the line waits on for its own.
TEST_F(SearchPollTest, AnswerAfterTheWaitStillFindsItsId) {
    m_nLast = 3;
    CDeviceSearch::Begin(m_Command, 1, 3);
    const auto wait = std::chrono::milliseconds(CDeviceSearch::kFastWaitMs);
    ASSERT_TRUE(PollAt(0ms).progress);
    ASSERT_EQ(PollAt(wait).progressStep, 2) << "1 given up";
    m_Command.FeedBytes(Answer(1));
    EXPECT_FALSE(PollAt(wait + 10ms).progress);
    EXPECT_FALSE(m_Command.IsReady()) << "the probe of 2 is still out";
    EXPECT_FALSE(PollAt(2 * wait - 1ms).progress);
    ASSERT_EQ(PollAt(2 * wait).progressStep, 3) << "2 given up at its own deadline";
    EXPECT_TRUE(PollAt(3 * wait).ended);
    EXPECT_EQ(CDeviceSearch::Finish(m_Command), std::vector<std::uint8_t>{1});
    EXPECT_TRUE(CDeviceSearch::WrongReplies().empty());
    EXPECT_TRUE(CDeviceSearch::PossibleDuplicates().empty());
}

} // namespace
