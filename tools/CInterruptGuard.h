#pragma once

#include <csignal>

// dspctl's front end: Ctrl+C (and SIGTERM) noted, not obeyed, for as long as it lives: a
// command that changes several processors must not die between two of them, with some changed
// and none put back. The event loops inside take the signal over (see CTerminalObserver) while
// they exist and give it back after.
class CInterruptGuard {
public:
    CInterruptGuard();
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

    // True once a signal arrived while no event loop ran.
    static bool Fired();

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};
