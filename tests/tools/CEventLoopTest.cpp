#include "tools/CEventLoop.h"
#include "tools/CInterruptGuard.h"
#include "tools/CTerminalObserver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

TEST(EventLoopTest, PostedNotificationsAndTimersRunOnTheLoopInOrder) {
    CEventLoop loop;
    std::vector<std::uint32_t> seen;
    int ticks = 0;
    loop.SetNotificationHandler([&](std::uint32_t event) { seen.push_back(event); });
    std::thread listener([&] {
        for (std::uint32_t e = 1; e <= 3; ++e)
            loop.Post(e);
    });
    const int timer = loop.StartTimer(5, [&] {
        if (++ticks >= 3 && seen.size() == 3)
            loop.Quit(7);
    });
    EXPECT_EQ(loop.Run(), 7);
    listener.join();
    loop.StopTimer(timer);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_FALSE(loop.WasInterrupted());
}

// A long-period timer brought forward runs soon, and again when a notification after it brings
// it forward (as a reply does the pacing tick); the backstop would end the loop otherwise.
TEST(EventLoopTest, FireInBringsATimerForward) {
    CEventLoop loop;
    int fired = 0;
    int slow = 0;
    slow = loop.StartTimer(60000, [&] {
        if (++fired == 2)
            loop.Quit(1);
        else
            loop.Post(1);
    });
    loop.StartTimer(30000, [&] { loop.Quit(2); });
    loop.SetNotificationHandler([&](std::uint32_t) { loop.FireIn(slow, 1); });
    loop.FireIn(slow, 0);
    EXPECT_EQ(loop.Run(), 1);
    EXPECT_EQ(fired, 2);
}

TEST(EventLoopTest, CtrlCEndsALoopOfTheTerminal) {
    CEventLoop loop(&CTerminalObserver::Instance());
    loop.StartTimer(10, [] { std::raise(SIGINT); });
    EXPECT_EQ(loop.Run(), CEventLoop::kInterrupted);
    EXPECT_TRUE(loop.WasInterrupted());
}

// The loop itself touches no signal handling: inside the console a loop on a worker thread
// must leave the process's handlers as the console set them, before, during and after.
TEST(EventLoopTest, ALoopWithoutTheTerminalLeavesSignalsAlone) {
    const auto handlers = [] {
        struct sigaction in {}, term {};
        ::sigaction(SIGINT, nullptr, &in);
        ::sigaction(SIGTERM, nullptr, &term);
        return std::make_pair(in.sa_handler, term.sa_handler);
    };
    const auto before = handlers();
    for (IRunObserver* observer : {static_cast<IRunObserver*>(nullptr), &IRunObserver::Quiet()}) {
        CEventLoop loop(observer);
        decltype(handlers()) during{};
        loop.StartTimer(5, [&] {
            during = handlers();
            loop.Quit(1);
        });
        EXPECT_EQ(loop.Run(), 1);
        EXPECT_EQ(during, before);
    }
    EXPECT_EQ(handlers(), before);
}

} // namespace

namespace {

// A command that runs one loop after another must not die of a Ctrl+C that falls between two.
TEST(EventLoopTest, ALoopGivesCtrlCBackToTheHandlerBeforeIt) {
    const CInterruptGuard guard;
    EXPECT_FALSE(CInterruptGuard::Fired());
    { CEventLoop loop(&CTerminalObserver::Instance()); }
    std::raise(SIGINT);
    EXPECT_TRUE(CInterruptGuard::Fired());
}

} // namespace
