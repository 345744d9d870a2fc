#pragma once

#include "tools/CProgressReporter.h"
#include "tools/IRunObserver.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

// dspctl's side of a run: progress and warnings on standard error, Ctrl+C (and SIGTERM) as the
// stop. The signal handlers are in place only while a loop is attached (or a CInterruptGuard
// lives), so that Ctrl+C anywhere else ends the program as usual.
class CTerminalObserver final : public IRunObserver {
public:
    // The one of the dspctl process: signals are the process's.
    static CTerminalObserver& Instance();

    void Progress(const std::string& label, int step, int top) override;
    void ProgressEnded() override;
    void Warning(const std::string& command, const std::string& text) override;
    void AttachLoop(int wakeFd) override;
    void DetachLoop(int wakeFd) override;
    bool StopAsked() const override;

private:
    CTerminalObserver() = default;

    struct Attached {
        int fd;
        int oldFd;
        struct sigaction oldInt;
        struct sigaction oldTerm;
    };
    std::vector<Attached> m_Attached;
    std::string m_strLabel;
    std::unique_ptr<CProgressReporter> m_pProgress;
};
