#pragma once

#include "engine/CFleetSend.h"
#include "tools/CLineCommands.h"

#include <optional>
#include <string>
#include <vector>

// The dspctl commands for several processors on one line (--id 3,5,7 or --id all).
class CFleetCommands {
public:
    struct Request {
        CLineCommands::Target line; // port and pacing
        std::string ids;            // "3,5,7" or "all"
        bool keepGoing = false;
        std::string beforeDir;      // where what each unit held is saved; empty: beside the file
        std::string file;
        int slot = 0;
        std::string name;
    };

    // "all", or decimal IDs 1..250 separated by commas, none twice. Nothing when malformed.
    static std::optional<std::vector<int>> ParseIds(const std::string& text);
    // True for "all" and for a list of more than one ID.
    static bool IsSeveral(const std::string& text);

    static int Send(CFleetSend::Kind kind, const Request& request);
    // Reads each unit's live program (or stored slot) and compares it with the file.
    static int Verify(const Request& request);
    // Reads each unit's live program (or stored slot) and lists where they differ.
    static int Compare(const Request& request, bool json);

    // The IDs asked for: "all" searches the line. Nothing on failure (the reason printed).
    static std::optional<std::vector<int>> Resolve(const std::string& command,
                                                   const CLineCommands::Target& line,
                                                   const std::string& ids);
};
