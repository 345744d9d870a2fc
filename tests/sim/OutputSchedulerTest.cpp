/*
 * Checks OutputScheduler's timing against the fixed start kT0. Built with true, it releases queued
 * bytes one per kByteTime, so Due returns a growing prefix and Consume moves NextDue on. Built
 * with false, a piece pushed with a gap stays out of Due until that gap has passed from kT0, and
 * an emptied scheduler has no next time.
 */
#include "sim/OutputScheduler.h"

#include <gtest/gtest.h>

using dspsim::OutputScheduler;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Every push and query in these tests is timed relative to this point, ten seconds past the
// clock's epoch.
const OutputScheduler::Clock::time_point kT0 =
    OutputScheduler::Clock::time_point{} + std::chrono::seconds(10);

TEST(OutputSchedulerTest, PacesBytesAtLineSpeed) {
    OutputScheduler out(true);
    out.Push({1, 2, 3}, {}, kT0);
    const auto byte = OutputScheduler::kByteTime;
    // 10 / 9600 s is 1,041,666.67 ns, kept as whole nanoseconds.
    EXPECT_EQ(byte.count(), 1'041'666); // ten bits at 9600 baud
    struct Step {
        std::chrono::nanoseconds at;
        Bytes due;
    };
    // Byte n becomes due at n * byte. At byte minus 1 ns only byte 1 is due, at byte bytes 1 and 2
    // are due, and at byte * 2 all three are due.
    const std::vector<Step> steps = {{{}, {1}},
                                     {byte - std::chrono::nanoseconds(1), {1}},
                                     {byte, {1, 2}},
                                     {byte * 2, {1, 2, 3}}};
    for (const auto& s : steps) {
        EXPECT_EQ(out.Due(kT0 + s.at), s.due) << s.at.count();
    }
    out.Consume(1);
    // Once the first byte is consumed, the next release is the second byte's time.
    EXPECT_EQ(out.NextDue(), kT0 + byte);
    // Bytes pushed while others wait queue up behind them.
    out.Push({4}, {}, kT0);
    EXPECT_EQ(out.Due(kT0 + byte * 3), (Bytes{2, 3, 4}));
}

TEST(OutputSchedulerTest, HoldsPiecesForTheirGap) {
    OutputScheduler out(false);
    const std::chrono::microseconds gap(3000);
    out.Push({1, 2}, {}, kT0);
    out.Push({3, 4}, gap, kT0);
    EXPECT_EQ(out.Due(kT0), (Bytes{1, 2}));
    out.Consume(2);
    EXPECT_EQ(out.NextDue(), kT0 + gap);
    EXPECT_TRUE(out.Due(kT0 + gap - std::chrono::microseconds(1)).empty());
    EXPECT_EQ(out.Due(kT0 + gap), (Bytes{3, 4}));
    out.Consume(2);
    EXPECT_TRUE(out.Empty());
    EXPECT_FALSE(out.NextDue());
}

} // namespace
