/*
 * Runs a single-threaded poll() loop that wakes on a non-blocking pipe. Other threads queue
 * notifications with Post and write a wake byte, and an observer may write the interrupt byte. The
 * poll timeout comes from the earliest timer. Each turn of Run drains the pipe, dispatches queued
 * notifications in order, then fires due timers, checking the quit flag after each handler so that
 * Quit takes effect before the next handler runs. Timer ids are counted up from 1.
 */
#include "tools/CEventLoop.h"

#include "tools/IRunObserver.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr char kWakePosted = 'p';

} // namespace

// A value outside 1..100, or text atoi cannot read (which gives 0), falls back to 1. For example,
// "10" turns a 500 ms period into 50 ms.
int CEventLoop::PeriodDivisor() {
    // Only the end-to-end tests set this, to run long transfers quickly; it is no option of the
    // command line and real use never sets it.
    const char* text = std::getenv("DSPCTL_TEST_ONLY_PERIOD_DIVISOR");
    if (text == nullptr)
        return 1;
    const int divisor = std::atoi(text);
    return divisor >= 1 && divisor <= 100 ? divisor : 1;
}

// The pipe is non-blocking so that Post cannot block and Run can drain it until read fails.
// O_CLOEXEC keeps it out of child processes. Only the write end goes to the observer.
CEventLoop::CEventLoop(IRunObserver* observer) : m_pObserver(observer) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the event pipe");
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    if (m_pObserver != nullptr)
        m_pObserver->AttachLoop(m_wakeWrite);
}

// The observer is detached before the descriptors close, so its stop is not written to a closed
// descriptor.
CEventLoop::~CEventLoop() {
    if (m_pObserver != nullptr)
        m_pObserver->DetachLoop(m_wakeWrite);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

// The period is divided by PeriodDivisor and held to at least 1 ms; for example, 5 ms with divisor
// 10 gives 0, raised to 1. The first firing is one period from now.
int CEventLoop::StartTimer(int periodMs, Handler handler) {
    const auto period = std::chrono::milliseconds(std::max(1, periodMs / PeriodDivisor()));
    const int id = m_nextTimerId++;
    m_timers.push_back({id, period, Clock::now() + period, std::move(handler)});
    return id;
}

void CEventLoop::StopTimer(int id) {
    std::erase_if(m_timers, [id](const Timer& t) { return t.id == id; });
}

// An unknown id is ignored, and a negative delay means the next turn. The period is kept, so later
// firings follow on from the new due time.
void CEventLoop::FireIn(int id, int delayMs) {
    const auto it =
        std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it != m_timers.end())
        it->due = Clock::now() + std::chrono::milliseconds(std::max(0, delayMs / PeriodDivisor()));
}

void CEventLoop::StopAllTimers() {
    m_timers.clear();
}

// The lock covers only the queue. A failed wake write on a full pipe is ignored, because the bytes
// already waiting still wake poll and the event is queued.
void CEventLoop::Post(std::uint32_t event) {
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(event);
    }
    const char c = kWakePosted;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &c, 1);
}

void CEventLoop::SetNotificationHandler(std::function<void(std::uint32_t)> handler) {
    m_onNotification = std::move(handler);
}

// Only sets flags; the current handler finishes, and the loops stop before calling the next one.
void CEventLoop::Quit(int result) {
    m_bQuit = true;
    m_result = result;
}

// -1 makes poll wait with no timeout when there are no timers, and an overdue timer gives 0.
// Rounding up keeps poll from waking early and spinning; for example, 2.3 ms left gives 3.
int CEventLoop::NextTimeoutMs() const {
    if (m_timers.empty())
        return -1;
    Clock::time_point due = m_timers.front().due;
    for (const Timer& t : m_timers)
        due = std::min(due, t.due);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// The lock is released before the handler runs, so a handler may call Post itself. Events are
// handled in the order posted.
void CEventLoop::DispatchPosted() {
    for (;;) {
        std::uint32_t event = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_posted.empty())
                return;
            event = m_posted.front();
            m_posted.pop_front();
        }
        if (m_onNotification)
            m_onNotification(event);
        if (m_bQuit)
            return;
    }
}

void CEventLoop::FireDueTimers() {
    const auto now = Clock::now();
    // Collect first: a handler may start or stop timers.
    std::vector<int> due;
    for (const Timer& t : m_timers)
        if (t.due <= now)
            due.push_back(t.id);
    for (const int id : due) {
        const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                     [id](const Timer& t) { return t.id == id; });
        if (it == m_timers.end())
            continue;
        // Keep the phase; a late loop does not fire a burst to catch up.
        it->due += it->period;
        // Example: period 100, due 1000, now 1350. Adding the period gives 1100, still past, so
        // the timer moves to 1450 instead of firing three times.
        if (it->due <= now)
            it->due = now + it->period;
        // The handler is copied before the call, since it may stop its own timer or start one,
        // which erases from or reallocates m_timers.
        Handler handler = it->handler;
        handler();
        if (m_bQuit)
            return;
    }
}

int CEventLoop::Run() {
    m_bQuit = false;
    while (!m_bQuit) {
        pollfd p{m_wakeRead, POLLIN, 0};
        const int ready = ::poll(&p, 1, NextTimeoutMs());
        // EINTR from a signal is not an error; the turn goes on to dispatch and fire as usual.
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        if (ready > 0 && (p.revents & POLLIN) != 0) {
            char buf[64];
            ssize_t n = 0;
            // Reads until the pipe is empty, so several posts cost one wake. An interrupt byte
            // anywhere among them ends Run before queued events are dispatched.
            while ((n = ::read(m_wakeRead, buf, sizeof buf)) > 0)
                for (ssize_t i = 0; i < n; ++i)
                    if (buf[i] == kInterruptByte)
                        m_bInterrupted = true;
            if (m_bInterrupted)
                return kInterrupted;
        }
        DispatchPosted();
        if (!m_bQuit)
            FireDueTimers();
    }
    return m_result;
}
