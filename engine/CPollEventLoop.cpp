/*
 * Runs timers and posted events on one thread around a poll of a non-blocking self-pipe. Post
 * queues an event and writes a byte to wake the poll. The observer gets the pipe's write end, and
 * reading kInterruptByte from the pipe makes Run return kInterrupted. Each pass drains the pipe,
 * dispatches queued events and then fires due timers. Quit takes effect between handlers, not
 * during one.
 */
#include "engine/CPollEventLoop.h"

#include "engine/IRunObserver.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr char kWakePosted = 'p';

} // namespace

CPollEventLoop::CPollEventLoop(IRunObserver* observer) : m_pObserver(observer) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the event pipe");
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    if (m_pObserver != nullptr)
        m_pObserver->AttachLoop(m_wakeWrite);
}

CPollEventLoop::~CPollEventLoop() {
    if (m_pObserver != nullptr)
        m_pObserver->DetachLoop(m_wakeWrite);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

int CPollEventLoop::StartTimer(int periodMs, Handler handler) {
    // The period is divided by PeriodDivisor() and kept at 1 ms or more, so 0 gives 1 ms; the
    // first firing comes one full period after the start.
    const auto period = std::chrono::milliseconds(std::max(1, periodMs / PeriodDivisor()));
    const int id = m_nextTimerId++;
    m_timers.push_back({id, period, Clock::now() + period, std::move(handler)});
    return id;
}

void CPollEventLoop::StopTimer(int id) {
    std::erase_if(m_timers, [id](const Timer& t) { return t.id == id; });
}

// An unknown id is ignored. The timer keeps its period, and only its next firing moves.
void CPollEventLoop::FireIn(int id, int delayMs) {
    const auto it =
        std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it != m_timers.end())
        it->due = Clock::now() + std::chrono::milliseconds(std::max(0, delayMs / PeriodDivisor()));
}

void CPollEventLoop::StopAllTimers() {
    m_timers.clear();
}

void CPollEventLoop::Post(std::uint32_t event) {
    m_posted.Push(event);
    const char c = kWakePosted;
    // A full pipe makes this write fail without harm, because the event is already queued and the
    // bytes in the pipe still wake the poll.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &c, 1);
}

void CPollEventLoop::SetNotificationHandler(NotificationHandler handler) {
    m_onNotification = std::move(handler);
}

void CPollEventLoop::Quit(int result) {
    m_bQuit = true;
    m_result = result;
}

int CPollEventLoop::NextTimeoutMs() const {
    // -1 makes poll wait with no limit while no timer runs.
    if (m_timers.empty())
        return -1;
    Clock::time_point due = m_timers.front().due;
    for (const Timer& t : m_timers)
        due = std::min(due, t.due);
    // Rounding up keeps poll from waking just before the deadline and spinning on 0 ms timeouts.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

void CPollEventLoop::DispatchPosted() {
    while (const auto event = m_posted.Take()) {
        if (m_onNotification)
            m_onNotification(*event);
        // Events still queued after Quit stay for the next Run.
        if (m_bQuit)
            return;
    }
}

void CPollEventLoop::FireDueTimers() {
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
        // With period 100 and due 1000, a pass at 1030 sets 1100; a pass at 1250 sets 1350, firing
        // once instead of for 1100, 1200 and 1300.
        if (it->due <= now)
            it->due = now + it->period;
        // The handler is copied first because it may stop its own timer or start new ones, which
        // erases or moves the element it lives in.
        Handler handler = it->handler;
        handler();
        if (m_bQuit)
            return;
    }
}

int CPollEventLoop::Run() {
    m_bQuit = false;
    while (!m_bQuit) {
        pollfd p{m_wakeRead, POLLIN, 0};
        const int ready = ::poll(&p, 1, NextTimeoutMs());
        // EINTR falls through to dispatch and timers, as after a timeout.
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        if (ready > 0 && (p.revents & POLLIN) != 0) {
            char buf[64];
            ssize_t n = 0;
            // Reads until the non-blocking pipe is empty, so many posts cost one wake.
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
