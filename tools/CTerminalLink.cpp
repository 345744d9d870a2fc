/*
 * Wraps the engine's link steps for terminal commands, using the terminal observer. A failed open
 * or an unfinished transfer becomes a printed closing line and an exit code.
 */
#include "tools/CTerminalLink.h"

#include "engine/CLinkSteps.h"
#include "tools/CSay.h"
#include "tools/CTerminalObserver.h"
#include "tools/ExitCodes.h"

std::unique_ptr<CDeviceLink> CTerminalLink::OpenLink(const std::string& command,
                                                     const std::string& port, int id) {
    std::string why;
    auto link = CLinkSteps::Open(port, id, CTerminalObserver::Instance(), why);
    if (!link)
        CSay::Line(command, why, kExitRefused);
    return link;
}

int CTerminalLink::Transfer(const std::string& command, const LineTarget& target, CDeviceLink& link,
                            int top, const std::string& unfinished) {
    std::string why;
    const CDeviceLink::Outcome outcome = CLinkSteps::Run(command, target, link, top, why);
    // For an interruption or another failure, the message adds what the failure leaves behind; a
    // port failure prints the reason alone.
    switch (outcome) {
    case CDeviceLink::Outcome::Done:
        return kExitOk;
    case CDeviceLink::Outcome::Interrupted:
        return CSay::Line(command, why + ", " + unfinished, kExitInterrupted);
    case CDeviceLink::Outcome::PortFailed:
        return CSay::Line(command, why, kExitRefused);
    default:
        return CSay::Line(command, why + "; " + unfinished, kExitRefused);
    }
}
