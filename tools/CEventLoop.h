#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class IRunObserver;

// A single-threaded loop over poll(): serial notifications posted from the listener thread,
// periodic timers and a stop from the front end (Ctrl+C in dspctl). Handlers run on the loop's
// thread, one at a time, as window messages do.
class CEventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void()>;

    // This byte written to the descriptor the observer is given ends Run as interrupted; a
    // write is all it takes, so a signal handler may do it.
    static constexpr char kInterruptByte = 'i';

    // observer: told of the loop for as long as it exists, so that its stop can reach it; none
    // for a loop nothing stops.
    explicit CEventLoop(IRunObserver* observer = nullptr);
    ~CEventLoop();
    CEventLoop(const CEventLoop&) = delete;
    CEventLoop& operator=(const CEventLoop&) = delete;

    // A timer that fires every periodMs from now on; returns its id.
    int StartTimer(int periodMs, Handler handler);
    void StopTimer(int id);
    // Timer `id` fires next delayMs from now, then at its period from there.
    void FireIn(int id, int delayMs);
    void StopAllTimers();

    // Thread-safe: queues a serial notification for the notification handler.
    void Post(std::uint32_t event);
    void SetNotificationHandler(std::function<void(std::uint32_t)> handler);

    // Ends Run at the next turn with this result.
    void Quit(int result);
    // Runs until Quit or an interrupt; returns the Quit result, or kInterrupted.
    int Run();
    bool WasInterrupted() const { return m_bInterrupted; }

    static constexpr int kInterrupted = 130; // the shell's code for a program ended by Ctrl+C

    // Periods are divided by this (1 normally); see the .cpp for where it comes from.
    static int PeriodDivisor();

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
    std::mutex m_mutex;
    std::deque<std::uint32_t> m_posted;
    std::function<void(std::uint32_t)> m_onNotification;
    std::vector<Timer> m_timers;
    int m_nextTimerId = 1;
    bool m_bQuit = false;
    int m_result = 0;
    bool m_bInterrupted = false;
    IRunObserver* m_pObserver;
};
