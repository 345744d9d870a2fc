// The event loop under dspctl's terminal observer: Ctrl+C ends it, and hands back to the handler
// before it.
#include "tools/CTerminalObserver.h"
#include "engine/CPollEventLoop.h"
#include "tools/CInterruptGuard.h"

#include <gtest/gtest.h>

#include <csignal>

namespace terminal_observer_test {

TEST(EventLoopTest, CtrlCEndsALoopOfTheTerminal) {
    CPollEventLoop loop(&CTerminalObserver::Instance());
    loop.StartTimer(10, [] { std::raise(SIGINT); });
    EXPECT_EQ(loop.Run(), CPollEventLoop::kInterrupted);
    EXPECT_TRUE(loop.WasInterrupted());
}

// A command that runs one loop after another must not die of a Ctrl+C that falls between two.
TEST(EventLoopTest, ALoopGivesCtrlCBackToTheHandlerBeforeIt) {
    const CInterruptGuard guard;
    EXPECT_FALSE(CInterruptGuard::Fired());
    { CPollEventLoop loop(&CTerminalObserver::Instance()); }
    std::raise(SIGINT);
    EXPECT_TRUE(CInterruptGuard::Fired());
}

} // namespace terminal_observer_test
