#pragma once

#include "engine/CPostedEvents.h"
#include "engine/IEventLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class IRunObserver;

// The event loop of a program without a window: a single thread over poll(), woken by a pipe
// for the posted notifications and for a stop from the front end (Ctrl+C in dspctl).
class CPollEventLoop final : public IEventLoop {
public:
    using Clock = std::chrono::steady_clock;

    // observer: told of the loop for as long as it exists, so that its stop can reach it; none
    // for a loop nothing stops.
    explicit CPollEventLoop(IRunObserver* observer = nullptr);
    ~CPollEventLoop() override;
    CPollEventLoop(const CPollEventLoop&) = delete;
    CPollEventLoop& operator=(const CPollEventLoop&) = delete;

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
        int id;
        std::chrono::milliseconds period;
        Clock::time_point due;
        Handler handler;
    };
    void DispatchPosted();
    void FireDueTimers();
    int NextTimeoutMs() const;

    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    CPostedEvents m_posted;
    NotificationHandler m_onNotification;
    std::vector<Timer> m_timers;
    int m_nextTimerId = 1;
    bool m_bQuit = false;
    int m_result = 0;
    bool m_bInterrupted = false;
    IRunObserver* m_pObserver;
};
