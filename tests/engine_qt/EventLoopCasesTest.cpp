// One table of timer and notification cases, run on the poll loop and on the Qt loop alike, at
// the real periods.
#include "EventLoopKinds.h"

#include "engine/IRunObserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace event_loop_cases {

using Clock = std::chrono::steady_clock;
using event_loop_kinds::LoopKind;
using event_loop_kinds::MakeLoop;

// Keeps the descriptor a loop gives it, as a front end that stops runs does.
class WakeObserver : public IRunObserver {
public:
    // Progress and warnings are dropped; only the wake descriptors are recorded.
    void Progress(const std::string&, int, int) override {}
    void ProgressEnded() override {}
    void Warning(const std::string&, const std::string&) override {}
    // The last case writes the interrupt byte to this descriptor to stop a run.
    void AttachLoop(int wakeFd) override { attached.push_back(wakeFd); }
    void DetachLoop(int wakeFd) override { detached.push_back(wakeFd); }
    // Always false, so a run ends only through a quit or the descriptor.
    bool StopAsked() const override { return false; }
    std::vector<int> attached;
    std::vector<int> detached;
};

// Elapsed whole milliseconds on the steady clock, so a change of wall time cannot skew the period
// checks.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The name becomes the second half of the test name; run gets the factory of one loop kind.
struct LoopCase {
    const char* name;
    std::function<void(const MakeLoop&)> run;
};

// Every case runs once on each loop kind.
const LoopCase kCases[] = {
    {"NotificationsFromAnotherThreadArriveInOrder",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         std::vector<std::uint32_t> seen;
         // Quitting with 7 on the 50th notification makes Run's result prove that all of them
         // arrived.
         loop->SetNotificationHandler([&](std::uint32_t e) {
             seen.push_back(e);
             if (seen.size() == 50)
                 loop->Quit(7);
         });
         // Posting starts before Run, so notifications posted early must also be kept until the
         // run handles them.
         std::thread listener([&] {
             for (std::uint32_t e = 1; e <= 50; ++e)
                 loop->Post(e);
         });
         // If notifications are lost, this ends the run with -1 after 10 s instead of hanging the
         // test.
         loop->StartTimer(10000, [&] { loop->Quit(-1); }); // backstop
         EXPECT_EQ(loop->Run(), 7);
         // Joined before the checks, so the listener has posted everything by the time seen is
         // read.
         listener.join();
         ASSERT_EQ(seen.size(), 50u);
         for (std::uint32_t e = 1; e <= 50; ++e)
             EXPECT_EQ(seen[e - 1], e);
         // A run ended by Quit does not count as interrupted.
         EXPECT_FALSE(loop->WasInterrupted());
     }},
    {"ATimerFiresAtItsPeriod",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         int ticks = 0;
         const Clock::time_point start = Clock::now();
         loop->StartTimer(20, [&] {
             if (++ticks == 5)
                 loop->Quit(5);
         });
         // Five ticks at 20 ms need about 100 ms; the lower bound of 95 allows slight slack, and
         // the upper bound only catches a stalled timer.
         EXPECT_EQ(loop->Run(), 5);
         const long long elapsed = MsSince(start);
         EXPECT_GE(elapsed, 95);
         EXPECT_LT(elapsed, 5000);
     }},
    // A long-period timer brought forward runs soon, and again when a notification after it
    // brings it forward (as a reply does the pacing tick); the backstop would end the loop
    // otherwise.
    {"FireInBringsATimerForward",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         int fired = 0;
         int slow = 0;
         // First fire (brought forward at 333) posts 1; the handler then brings this timer forward
         // again by 1 ms, and the second fire quits with 1.
         slow = loop->StartTimer(60000, [&] {
             if (++fired == 2)
                 loop->Quit(1);
             else
                 loop->Post(1);
         });
         // If bringing forward fails, this quits with 2 long before the 60 s period.
         loop->StartTimer(30000, [&] { loop->Quit(2); });
         loop->SetNotificationHandler([&](std::uint32_t) { loop->FireIn(slow, 1); });
         loop->FireIn(slow, 0);
         EXPECT_EQ(loop->Run(), 1);
         EXPECT_EQ(fired, 2);
     }},
    {"ATimerBroughtForwardKeepsItsPeriodAfter",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         std::vector<long long> at;
         const Clock::time_point start = Clock::now();
         const int timer = loop->StartTimer(80, [&] {
             at.push_back(MsSince(start));
             if (at.size() == 2)
                 loop->Quit(0);
         });
         // The first fire comes at once (under 60 ms), and the next one comes a full period after
         // it, not 80 ms from the start.
         loop->FireIn(timer, 0);
         EXPECT_EQ(loop->Run(), 0);
         ASSERT_EQ(at.size(), 2u);
         EXPECT_LT(at[0], 60);
         EXPECT_GE(at[1] - at[0], 75);
     }},
    {"ATimerStoppedInItsHandlerFiresNoMore",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         int once = 0;
         int self = 0;
         // Without the stop, a 5 ms timer would fire about 12 times before the 60 ms timer quits.
         self = loop->StartTimer(5, [&] {
             ++once;
             loop->StopTimer(self);
         });
         loop->StartTimer(60, [&] { loop->Quit(3); });
         EXPECT_EQ(loop->Run(), 3);
         EXPECT_EQ(once, 1);
     }},
    {"StopAllTimersFromANotificationStopsEveryTimer",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         int ticks = 0;
         // The third tick posts 9, and the handler stops every timer, this one included; ticks
         // staying at 3 proves that.
         loop->StartTimer(5, [&] {
             if (++ticks == 3)
                 loop->Post(9);
         });
         loop->SetNotificationHandler([&](std::uint32_t) {
             loop->StopAllTimers();
             // Started after StopAllTimers, so this timer survives and ends the run with 4.
             loop->StartTimer(50, [&] { loop->Quit(4); });
         });
         EXPECT_EQ(loop->Run(), 4);
         EXPECT_EQ(ticks, 3);
     }},
    // A notification that comes between two runs is neither lost nor handled outside a run.
    {"ANotificationBetweenRunsWaitsForTheNextRun",
     [](const MakeLoop& make) {
         const auto loop = make(nullptr);
         std::vector<std::uint32_t> seen;
         loop->SetNotificationHandler([&](std::uint32_t e) {
             seen.push_back(e);
             loop->Quit(static_cast<int>(e));
         });
         const int first = loop->StartTimer(5, [&] { loop->Quit(1); });
         EXPECT_EQ(loop->Run(), 1);
         // Stopped so that the second run can end only through the notification.
         loop->StopTimer(first);
         loop->Post(8);
         // For the Qt kind this turns the loop the notification would be queued on, yet the
         // handler must not run.
         QCoreApplication::processEvents(); // the program's own loop turns
         EXPECT_TRUE(seen.empty());
         loop->StartTimer(10000, [&] { loop->Quit(-1); }); // backstop
         // The notification posted between runs is handled in this run and ends it with 8.
         EXPECT_EQ(loop->Run(), 8);
         EXPECT_EQ(seen, std::vector<std::uint32_t>{8});
     }},
    {"AStopFromTheObserverEndsTheRun",
     [](const MakeLoop& make) {
         // The observer is declared outside the block so that it outlives the loop and can record
         // the detach.
         WakeObserver observer;
         {
             const auto loop = make(&observer);
             // Building the loop attaches exactly one wake descriptor.
             ASSERT_EQ(observer.attached.size(), 1u);
             const int fd = observer.attached.front();
             loop->StartTimer(10, [fd] {
                 const char c = IEventLoop::kInterruptByte;
                 ASSERT_EQ(::write(fd, &c, 1), 1);
             });
             loop->StartTimer(10000, [&] { loop->Quit(-1); }); // backstop
             // The interrupt byte ends the run with kInterrupted, not with a quit code.
             EXPECT_EQ(loop->Run(), IEventLoop::kInterrupted);
             EXPECT_TRUE(loop->WasInterrupted());
             // The descriptor stays attached until the loop itself is destroyed at the end of the
             // block.
             EXPECT_TRUE(observer.detached.empty());
         }
         EXPECT_EQ(observer.detached, observer.attached);
     }},
};

// Each parameter pairs one loop kind with one case.
class EventLoopCasesTest
    : public ::testing::TestWithParam<std::tuple<const LoopKind*, const LoopCase*>> {};

TEST_P(EventLoopCasesTest, Holds) {
    const auto [kind, loopCase] = GetParam();
    loopCase->run(kind->make);
}

// Pointers into the static kCases array, so they stay valid for the whole test run.
std::vector<const LoopCase*> Cases() {
    std::vector<const LoopCase*> v;
    for (const LoopCase& c : kCases)
        v.push_back(&c);
    return v;
}

// Runs every case on every kind, named "Kind_Case", for example "Poll_ATimerFiresAtItsPeriod".
INSTANTIATE_TEST_SUITE_P(Loops, EventLoopCasesTest,
                         ::testing::Combine(::testing::ValuesIn(event_loop_kinds::KindPointers()),
                                            ::testing::ValuesIn(Cases())),
                         [](const ::testing::TestParamInfo<EventLoopCasesTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    std::get<1>(info.param)->name;
                         });

} // namespace event_loop_cases
