/*
 * Swaps the SIGINT and SIGTERM actions for one that only sets a flag, keeping the previous actions
 * for the destructor to put back; Fired reads that flag.
 */
#include "tools/CInterruptGuard.h"

namespace {
volatile std::sig_atomic_t g_fired = 0;

extern "C" void OnGuardedSignal(int) {
    g_fired = 1;
}
} // namespace

CInterruptGuard::CInterruptGuard() {
    // Cleared on each construction, so a signal noted under an earlier guard is not reported by
    // this one.
    g_fired = 0;
    struct sigaction sa {};
    sa.sa_handler = OnGuardedSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &m_oldInt);
    ::sigaction(SIGTERM, &sa, &m_oldTerm);
}

CInterruptGuard::~CInterruptGuard() {
    ::sigaction(SIGINT, &m_oldInt, nullptr);
    ::sigaction(SIGTERM, &m_oldTerm, nullptr);
}

bool CInterruptGuard::Fired() {
    return g_fired != 0;
}
