/*
 * Implements the terminal observer. It shows progress on standard error, one reporter per label,
 * and prints warnings as a command's line. It also keeps a stack of attached event loops, and the
 * newest loop's wake descriptor receives a byte when SIGINT or SIGTERM arrives.
 */
#include "tools/CTerminalObserver.h"

#include "tools/CEventLoop.h"
#include "tools/CInterruptGuard.h"
#include "tools/CSay.h"
#include "tools/ExitCodes.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

// The wake descriptor of the loop attached last; -1 when none.
std::atomic<int> g_wakeFd{-1};

// Runs inside the signal handler, so it only loads an atomic and calls write, sending
// CEventLoop::kInterruptByte to the wake descriptor. With no loop attached it does nothing.
extern "C" void OnStopSignal(int) {
    const int fd = g_wakeFd.load();
    if (fd >= 0) {
        const char c = CEventLoop::kInterruptByte;
        [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
    }
}

} // namespace

CTerminalObserver& CTerminalObserver::Instance() {
    static CTerminalObserver observer;
    return observer;
}

void CTerminalObserver::Progress(const std::string& label, int step, int top) {
    // A new label starts a new reporter, and the old one is destroyed before the new one is made.
    if (!m_pProgress || label != m_strLabel) {
        m_pProgress.reset();
        m_strLabel = label;
        m_pProgress = std::make_unique<CProgressReporter>(label, stderr);
    }
    m_pProgress->Update(step, top);
}

void CTerminalObserver::ProgressEnded() {
    m_pProgress.reset();
    m_strLabel.clear();
}

void CTerminalObserver::Warning(const std::string& command, const std::string& text) {
    CSay::Line(command, text, kExitOk);
}

void CTerminalObserver::AttachLoop(int wakeFd) {
    // exchange makes this loop the signal target and remembers the previous one, so attachments
    // nest as a stack; sigaction saves the handlers being replaced.
    Attached a{wakeFd, g_wakeFd.exchange(wakeFd), {}, {}};
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &a.oldInt);
    ::sigaction(SIGTERM, &sa, &a.oldTerm);
    m_Attached.push_back(a);
}

void CTerminalObserver::DetachLoop(int wakeFd) {
    // Only the most recently attached loop can be detached; any other descriptor is ignored and
    // the stack is left as it is.
    if (m_Attached.empty() || m_Attached.back().fd != wakeFd)
        return;
    // What was in place before the loop comes back: a command that runs one loop after
    // another keeps its own Ctrl+C handling between them.
    const Attached& a = m_Attached.back();
    ::sigaction(SIGINT, &a.oldInt, nullptr);
    ::sigaction(SIGTERM, &a.oldTerm, nullptr);
    g_wakeFd = a.oldFd;
    m_Attached.pop_back();
}

// The answer comes from CInterruptGuard, not from the wake byte written by the handler here.
bool CTerminalObserver::StopAsked() const {
    return CInterruptGuard::Fired();
}
