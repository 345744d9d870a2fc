/*
 * Opens a serial link to one processor, runs the transfer queued on that link with progress shown,
 * and turns any outcome other than done into a sentence and an exit code. Open resolves the port,
 * refuses a missing one, opens the link and sets g_CurrentDeviceId, which the frames carry. Run
 * sets the pacing, runs the transfer and closes the link on failure. Transfer wraps Run and prints
 * the closing line, using LineFailure to read the failed request and reply the link recorded.
 */
#include "tools/CLinkSteps.h"

#include "comm/CReplyMatch.h"
#include "comm/Serial/NetworkPortName.h"
#include "model/DeviceIds.h"
#include "tools/CSay.h"
#include "tools/CTerminalObserver.h"
#include "tools/ExitCodes.h"

#include <cerrno>
#include <sys/stat.h>

std::string CLinkSteps::Where(const CLineCommands::Target& t) {
    return "device " + std::to_string(t.id) + " on " + t.port;
}

std::unique_ptr<CDeviceLink> CLinkSteps::Open(const std::string& port, int id,
                                              IRunObserver& observer, std::string& why) {
    const std::string path = CLineCommands::ResolvePort(port);
    struct stat st {};
    // Network port names skip the file check. Only a missing path (ENOENT) gets this hint; any
    // other stat error falls through, so link->Open gives the reason.
    if (!IsNetworkPortName(path) && ::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        why = "there is no port " + port + "; run `dspctl ports` to list the ports";
        return nullptr;
    }
    auto link = std::make_unique<CDeviceLink>(observer);
    if (!link->Open(path, why))
        return nullptr;
    // The id is set only after the port opened, so a failed open leaves the previous device id in
    // place.
    g_CurrentDeviceId = static_cast<std::uint8_t>(id);
    return link;
}

std::unique_ptr<CDeviceLink> CLinkSteps::OpenLink(const std::string& command,
                                                  const std::string& port, int id) {
    std::string why;
    auto link = Open(port, id, CTerminalObserver::Instance(), why);
    if (!link)
        CSay::Line(command, why, kExitRefused);
    return link;
}

std::string CLinkSteps::LineFailure(CDeviceLink::Outcome outcome, const CDeviceLink& link,
                                    const std::string& where) {
    // Both descriptions come from the request and reply the link recorded as failing; the reply is
    // described in terms of that request.
    const std::string request = CReplyMatch::DescribeRequest(link.FailedRequest());
    const std::string reply = CReplyMatch::DescribeReply(link.FailedReply(), link.FailedRequest());
    switch (outcome) {
    case CDeviceLink::Outcome::Echoed:
        return kEchoText;
    case CDeviceLink::Outcome::Refused:
        return where + " refused the " + request + " (" + reply + " at every try)";
    default:
        // A lost line is checked before a kept reply, so a line that went away is reported that
        // way even when some reply bytes arrived; silence is the last case.
        if (link.LineLost())
            return "the line to " + where + " went away (Unable to Open COM-Port)";
        if (!link.FailedReply().empty())
            return "no usable answer from " + where + " to the " + request + ": " + reply +
                   " came back instead (Unable to Open COM-Port)";
        return "no answer from " + where + " (Unable to Open COM-Port)";
    }
}

CDeviceLink::Outcome CLinkSteps::Run(const std::string& label,
                                     const CLineCommands::Target& target, CDeviceLink& link,
                                     int top, std::string& why) {
    IRunObserver& observer = link.Observer();
    link.SetPacing(target.pacing);
    const CDeviceLink::Outcome outcome =
        link.RunTransfer(top, [&](int step, int t) { observer.Progress(label, step, t); });
    // ProgressEnded runs on every outcome, so the progress display is finished before any closing
    // line is printed.
    observer.ProgressEnded();
    if (outcome == CDeviceLink::Outcome::Done)
        return outcome;
    // The link is closed before the failure is described; LineFailure then reads the recorded
    // request and reply from the closed link.
    link.Close();
    switch (outcome) {
    case CDeviceLink::Outcome::Interrupted:
        why = "interrupted; port closed";
        break;
    case CDeviceLink::Outcome::GaveUp:
    case CDeviceLink::Outcome::Refused:
    case CDeviceLink::Outcome::Echoed:
        why = LineFailure(outcome, link, Where(target));
        break;
    // PortFailed and any other outcome land here.
    default:
        why = "the port " + target.port + " is not open";
        break;
    }
    return outcome;
}

int CLinkSteps::Transfer(const std::string& command, const CLineCommands::Target& target,
                         CDeviceLink& link, int top, const std::string& unfinished) {
    std::string why;
    const CDeviceLink::Outcome outcome = Run(command, target, link, top, why);
    // Interrupted joins with a comma ("interrupted; port closed, nothing written"), other failures
    // with a semicolon. PortFailed prints no `unfinished` text.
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

void CLinkSteps::KeepReceivedNames(const CAudio_Data& received, CAudio_Data& live) {
    // Both loops run to live's counts and read received with the same index, so received needs at
    // least as many inputs and outputs as live.
    for (int i = 0; i < live.GetInCount(); ++i) {
        live.GetIn(i).SetName(received.GetIn(i).GetName());
        live.GetIn(i).SetSpare(static_cast<std::uint8_t>(received.GetIn(i).GetSpare()));
    }
    for (int i = 0; i < live.GetOutCount(); ++i)
        live.GetOut(i).SetName(received.GetOut(i).GetName());
}
