#pragma once

#include "comm/CPaceClock.h"

#include <cstdint>
#include <memory>

class CDeviceLink;
#include <string>

// The dspctl commands that talk to a processor over a serial port. Each returns an exit code
// and writes its messages to standard error, results to standard output.
class CLineCommands {
public:
    struct Target {
        std::string port;
        int id = 1;
        bool verify = true; // read back what write, store, restore and set-id sent
        LinePacing pacing = LinePacing::Standard;
    };

    static int Ports(bool json);
    static int Search(const std::string& port, int from, int to,
                      LinePacing pacing = LinePacing::Standard);
    static int Read(const Target& target, const std::string& output);
    // Reads the processor's live settings and closes the port: the link's Live() holds them.
    // Nothing on failure, which is said as `command`'s closing line with its exit code in rc.
    static std::unique_ptr<CDeviceLink> ReadLive(const std::string& command, const Target& target,
                                                 int& rc);
    static int Write(const Target& target, const std::string& input);
    static int Backup(const Target& target, const std::string& output);
    // The names of the 30 stored programs, one line each: slot, a tab, the name.
    static int Slots(const Target& target);
    static int Restore(const Target& target, const std::string& input);
    static int Store(const Target& target, int slot, const std::string& input,
                     const std::string& name);
    static int Recall(const Target& target, int slot, const std::string& output);
    static int Delete(const Target& target, int slot);
    static int SetId(const Target& target, int newId);
    static int Meters(const Target& target);

    // A port given by its listed name (a simulator's "dspsim-<pid>") becomes its path.
    static std::string ResolvePort(const std::string& port);
};
