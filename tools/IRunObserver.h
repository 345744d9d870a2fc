#pragma once

#include <string>

// What the front end gives the engine for a run: where its progress and the problems that do
// not end it go, and what stops it. dspctl prints them on standard error and stops on Ctrl+C;
// the console shows them in its dialog and stops from its own button. The engine itself
// installs no signal handler and writes to no standard stream.
class IRunObserver {
public:
    virtual ~IRunObserver() = default;

    // The transfer `label` is at step of top; Ended once it is over.
    virtual void Progress(const std::string& label, int step, int top) = 0;
    virtual void ProgressEnded() = 0;
    // Something the operator must learn that does not end the run (a journal line not written).
    virtual void Warning(const std::string& command, const std::string& text) = 0;

    // An event loop that a stop must end exists from Attach to Detach: a stop then writes
    // CEventLoop::kInterruptByte to wakeFd (which a signal handler may do). Attach and Detach
    // come in nested pairs.
    virtual void AttachLoop(int wakeFd) = 0;
    virtual void DetachLoop(int wakeFd) = 0;
    // A stop was asked while no loop was attached.
    virtual bool StopAsked() const = 0;

    // Shows nothing and never stops.
    static IRunObserver& Quiet();
};
