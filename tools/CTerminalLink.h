#pragma once

#include "engine/CDeviceLink.h"
#include "engine/LineTarget.h"

#include <memory>
#include <string>

// The engine's link steps for a dspctl command on the terminal: progress on standard error,
// Ctrl+C stops, a failure printed as the command's closing line.
class CTerminalLink {
public:
    // Opens the port for one device; nothing on failure, the reason printed.
    static std::unique_ptr<CDeviceLink> OpenLink(const std::string& command,
                                                 const std::string& port, int id);
    // Runs what is queued. 0 when every frame was answered; `unfinished` says what a failure
    // leaves behind.
    static int Transfer(const std::string& command, const LineTarget& target, CDeviceLink& link,
                        int top, const std::string& unfinished = "nothing written");
};
