#pragma once

#include "tools/CDeviceLink.h"
#include "tools/CLineCommands.h"

#include <memory>
#include <string>

// The steps every line command takes: open the port for one device, run what is queued with
// progress on standard error, say in words why it failed.
class CLinkSteps {
public:
    static constexpr const char* kEchoText =
        "the line echoes what is sent (a loopback or a half-duplex adapter without echo "
        "suppression)";

    // "device 5 on /dev/ttyUSB0"
    static std::string Where(const CLineCommands::Target& t);

    // Opens the port for one device; nothing on failure, with the reason in `why`. The link's
    // frames carry id (on this thread: see g_CurrentDeviceId); observer sees its transfers.
    static std::unique_ptr<CDeviceLink> Open(const std::string& port, int id,
                                             IRunObserver& observer, std::string& why);
    // The same for a dspctl command on the terminal, the reason printed as its closing line.
    static std::unique_ptr<CDeviceLink> OpenLink(const std::string& command,
                                                 const std::string& port, int id);

    // Why a transfer that did not end as done failed, in words.
    static std::string LineFailure(CDeviceLink::Outcome outcome, const CDeviceLink& link,
                                   const std::string& where);

    // Runs what is queued, progress labelled `label` to the link's observer. Done keeps the
    // port open; otherwise it is closed and `why` says what happened.
    static CDeviceLink::Outcome Run(const std::string& label, const CLineCommands::Target& target,
                                    CDeviceLink& link, int top, std::string& why);
    // Run, with a failure printed as the closing line. 0 when every frame was answered.
    // `unfinished` says what a failure leaves behind.
    static int Transfer(const std::string& command, const CLineCommands::Target& target,
                        CDeviceLink& link, int top,
                        const std::string& unfinished = "nothing written");

    // A received live read keeps the processor's channel names and spare bytes too: a file must
    // not lose what the processor holds.
    static void KeepReceivedNames(const CAudio_Data& received, CAudio_Data& live);
};
