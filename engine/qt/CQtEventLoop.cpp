/*
 * Runs the engine loop on Qt. Run executes a nested QEventLoop, timer timeouts and posted events
 * are handled against m_pContext, and the observer's stop arrives as a byte on a pipe watched by a
 * QSocketNotifier. Handlers run only while Dispatching holds, which means inside Run and before a
 * Quit. Whatever arrives outside that window waits, and Run dispatches it first. Stopped QTimers
 * stay parked in m_retired until the next Run frees them.
 */
#include "engine/qt/CQtEventLoop.h"

#include "engine/IRunObserver.h"

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

CQtEventLoop::CQtEventLoop(IRunObserver* observer)
    // Made first: on a thread Qt did not start, the event loop brings the dispatcher that the
    // timers and the notifier need.
    : m_pEventLoop(std::make_unique<QEventLoop>()), m_pContext(std::make_unique<QObject>()),
      m_pObserver(observer) {
    int fds[2];
    // Non-blocking so OnWake can read until the pipe is empty without hanging; close-on-exec keeps
    // the descriptors out of child programs.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the event pipe");
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    m_pWake = std::make_unique<QSocketNotifier>(m_wakeRead, QSocketNotifier::Read);
    QObject::connect(m_pWake.get(), &QSocketNotifier::activated, m_pContext.get(),
                     [this] { OnWake(); });
    if (m_pObserver != nullptr)
        m_pObserver->AttachLoop(m_wakeWrite);
}

CQtEventLoop::~CQtEventLoop() {
    // Detached before the pipe closes below, so the observer is no longer given a descriptor that
    // is about to be closed.
    if (m_pObserver != nullptr)
        m_pObserver->DetachLoop(m_wakeWrite);
    m_pWake.reset();
    m_timers.clear();
    m_retired.clear();
    // Queued calls still waiting for the context go with it.
    m_pContext.reset();
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

int CQtEventLoop::StartTimer(int periodMs, Handler handler) {
    const int id = m_nextTimerId++;
    Timer& t = m_timers[id];
    // Divided by the test divisor but never below 1 ms: 250 ms with a divisor of 100 gives 2, and
    // 50 ms with 100 gives 0, raised to 1.
    t.periodMs = std::max(1, periodMs / PeriodDivisor());
    t.handler = std::move(handler);
    t.timer = std::make_unique<QTimer>();
    t.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(t.timer.get(), &QTimer::timeout, m_pContext.get(),
                     [this, id] { OnTimeout(id); });
    t.timer->start(t.periodMs);
    return id;
}

void CQtEventLoop::Retire(std::unique_ptr<QTimer> timer) {
    timer->stop();
    timer->disconnect();
    m_retired.push_back(std::move(timer));
}

void CQtEventLoop::StopTimer(int id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    Retire(std::move(it->second.timer));
    m_timers.erase(it);
}

void CQtEventLoop::FireIn(int id, int delayMs) {
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second.timer->start(std::max(0, delayMs / PeriodDivisor()));
}

void CQtEventLoop::StopAllTimers() {
    for (auto& [id, t] : m_timers)
        Retire(std::move(t.timer));
    m_timers.clear();
}

void CQtEventLoop::Post(std::uint32_t event) {
    m_posted.Push(event);
    QMetaObject::invokeMethod(
        m_pContext.get(), [this] { DispatchPosted(); }, Qt::QueuedConnection);
}

void CQtEventLoop::SetNotificationHandler(NotificationHandler handler) {
    m_onNotification = std::move(handler);
}

void CQtEventLoop::Quit(int result) {
    if (!m_bRunning)
        return;
    m_bQuit = true;
    m_result = result;
    m_pEventLoop->exit(result);
}

void CQtEventLoop::OnTimeout(int id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    Timer& t = it->second;
    // Brought forward by FireIn: from here on at its period again.
    if (t.timer->interval() != t.periodMs)
        t.timer->start(t.periodMs);
    // Outside Run the handler is deferred: FireWaiting runs it once at the next Run, however many
    // timeouts came in the meantime.
    if (!Dispatching()) {
        t.waiting = true;
        return;
    }
    Handler handler = t.handler; // the handler may stop its own timer
    handler();
}

void CQtEventLoop::FireWaiting() {
    // Ids are gathered first because a handler may start or stop timers and so change m_timers
    // while it is being walked.
    std::vector<int> waiting;
    for (auto& [id, t] : m_timers)
        if (t.waiting) {
            t.waiting = false;
            waiting.push_back(id);
        }
    for (const int id : waiting) {
        if (!Dispatching())
            return;
        const auto it = m_timers.find(id);
        if (it == m_timers.end())
            continue;
        Handler handler = it->second.handler;
        handler();
    }
}

void CQtEventLoop::DispatchPosted() {
    if (!Dispatching())
        return;
    while (const auto event = m_posted.Take()) {
        if (m_onNotification)
            m_onNotification(*event);
        // Rechecked after each handler: after a Quit, the remaining notifications stay in m_posted
        // for the next Run.
        if (!Dispatching())
            return;
    }
}

void CQtEventLoop::OnWake() {
    char buf[64];
    ssize_t n = 0;
    bool interrupt = false;
    // Drains the pipe; any interrupt byte among the bytes read ends the run, and other bytes only
    // wake the loop.
    while ((n = ::read(m_wakeRead, buf, sizeof buf)) > 0)
        interrupt = interrupt || std::find(buf, buf + n, kInterruptByte) != buf + n;
    if (!interrupt)
        return;
    m_bInterrupted = true;
    if (m_bRunning)
        m_pEventLoop->exit(kInterrupted);
    else
        m_bInterruptWaiting = true;
}

int CQtEventLoop::Run() {
    m_retired.clear();
    m_bQuit = false;
    // A stop that came between runs ends this Run at once, without entering the nested loop.
    if (m_bInterruptWaiting) {
        m_bInterruptWaiting = false;
        return kInterrupted;
    }
    m_bRunning = true;
    // What came while no Run ran goes first, as the poll loop does at its first turn.
    QMetaObject::invokeMethod(
        m_pContext.get(),
        [this] {
            DispatchPosted();
            FireWaiting();
        },
        Qt::QueuedConnection);
    const int result = m_pEventLoop->exec();
    m_bRunning = false;
    m_bQuit = true;
    return result;
}
