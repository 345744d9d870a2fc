#pragma once

#include "sim/FaultOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dspsim {

// The command line of dspsim.
struct SimOptions {
    std::vector<std::uint8_t> ids{1};
    bool idsGiven = false; // --ids was on the command line
    // IDs of ids served twice, by two units whose replies collide.
    std::vector<std::uint8_t> twins;
    std::string stateFile;
    std::string logFile;
    bool paceAtLineSpeed = false;
    std::optional<std::uint32_t> seed;
    FaultOptions faults;
    bool help = false;

    // Parses the arguments after the program name; on a bad argument returns nothing and sets
    // error to a one-line reason.
    static std::optional<SimOptions> Parse(const std::vector<std::string>& args,
                                           std::string& error);

    static std::string Usage();
};

} // namespace dspsim
