#pragma once

#include "tools/CLineCommands.h"

#include <string>

// dspctl seal and check: a record of what every unit on a line holds, and whether it still does.
class CSealCommands {
public:
    static constexpr int kSealDamaged = 2;

    // Reads each unit (ids as --id takes them) and writes the seal durably to `output`.
    static int Seal(const CLineCommands::Target& line, const std::string& ids,
                    const std::string& output);
    // 0 nothing changed, 1 with every difference on standard output, 2 a damaged seal.
    static int Check(const CLineCommands::Target& line, const std::string& seal);
};
