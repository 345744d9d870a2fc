#pragma once

#include <cstdint>
#include <functional>

// What a device link runs on: serial notifications posted from the listener thread, periodic
// timers and a stop from the front end. Handlers run on the loop's thread, one at a time, and
// only while Run is running, as window messages do. CPollEventLoop is the headless one;
// engine/qt has one on Qt's event loop.
class IEventLoop {
public:
    using Handler = std::function<void()>;
    using NotificationHandler = std::function<void(std::uint32_t)>;

    // This byte written to the descriptor the run's observer is given (IRunObserver::AttachLoop)
    // ends Run as interrupted; a write is all it takes, so a signal handler may do it.
    static constexpr char kInterruptByte = 'i';
    static constexpr int kInterrupted = 130; // the shell's code for a program ended by Ctrl+C

    virtual ~IEventLoop() = default;

    // A timer that fires every periodMs from now on; returns its id.
    virtual int StartTimer(int periodMs, Handler handler) = 0;
    virtual void StopTimer(int id) = 0;
    // Timer `id` fires next delayMs from now, then at its period from there.
    virtual void FireIn(int id, int delayMs) = 0;
    virtual void StopAllTimers() = 0;

    // Thread-safe: queues a serial notification for the notification handler.
    virtual void Post(std::uint32_t event) = 0;
    virtual void SetNotificationHandler(NotificationHandler handler) = 0;

    // Ends Run at the next turn with this result.
    virtual void Quit(int result) = 0;
    // Runs until Quit or an interrupt; returns the Quit result, or kInterrupted.
    virtual int Run() = 0;
    virtual bool WasInterrupted() const = 0;

    // Periods are divided by this (1 normally); see the .cpp for where it comes from.
    static int PeriodDivisor();
};
