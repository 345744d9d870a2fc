#pragma once

#include "tools/CLineCommands.h"

#include <optional>
#include <string>

// dspctl system: the junctions of a program's outputs, input by input, from a file or from a
// processor's live settings; with --json also the coherent sum of each input's outputs.
class CSystemCommand {
public:
    struct Request {
        std::string file;                          // a .dia file, or empty
        std::optional<CLineCommands::Target> live; // or the processor's live settings
        std::optional<int> input;                  // 0..3; every input when not given
        bool json = false;
    };

    static int Run(const Request& request);
    // "A".."D" (either case) as 0..3; nothing for anything else.
    static std::optional<int> ParseInput(const std::string& text);
};
