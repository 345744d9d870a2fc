#pragma once

#include "engine/CPostedEvents.h"
#include "engine/IEventLoop.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class IRunObserver;
class QEventLoop;
class QObject;
class QSocketNotifier;
class QTimer;

// The engine's event loop on Qt's, for a program that already runs one (the console, a Qt-based
// service): Run is a nested QEventLoop on the calling thread, timers are QTimers, a posted
// notification is a queued call and a stop from the observer comes through a watched pipe.
// Whatever fires while no Run runs (the program's own loop turning) waits for the next Run.
class CQtEventLoop final : public IEventLoop {
public:
    // observer: told of the loop for as long as it exists, so that its stop can reach it; none
    // for a loop nothing stops. Made and run on one thread.
    explicit CQtEventLoop(IRunObserver* observer = nullptr);
    ~CQtEventLoop() override;
    CQtEventLoop(const CQtEventLoop&) = delete;
    CQtEventLoop& operator=(const CQtEventLoop&) = delete;

    int StartTimer(int periodMs, Handler handler) override;
    void StopTimer(int id) override;
    void FireIn(int id, int delayMs) override;
    void StopAllTimers() override;
    void Post(std::uint32_t event) override;
    void SetNotificationHandler(NotificationHandler handler) override;
    void Quit(int result) override;
    int Run() override;
    bool WasInterrupted() const override { return m_bInterrupted; }

private:
    struct Timer {
        int periodMs = 0;
        std::unique_ptr<QTimer> timer;
        Handler handler;
        bool waiting = false; // fired while no Run ran
    };
    bool Dispatching() const { return m_bRunning && !m_bQuit; }
    void OnTimeout(int id);
    void DispatchPosted();
    void FireWaiting();
    void OnWake();
    // A stopped timer may be the one whose signal is being delivered: it goes at the next Run.
    void Retire(std::unique_ptr<QTimer> timer);

    std::unique_ptr<QEventLoop> m_pEventLoop;
    std::unique_ptr<QObject> m_pContext; // receives the queued calls on the loop's thread
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::unique_ptr<QSocketNotifier> m_pWake;
    CPostedEvents m_posted;
    NotificationHandler m_onNotification;
    std::map<int, Timer> m_timers;
    std::vector<std::unique_ptr<QTimer>> m_retired;
    int m_nextTimerId = 1;
    bool m_bRunning = false;
    bool m_bQuit = false;
    int m_result = 0;
    bool m_bInterrupted = false;
    bool m_bInterruptWaiting = false; // a stop that came while no Run ran
    IRunObserver* m_pObserver;
};
