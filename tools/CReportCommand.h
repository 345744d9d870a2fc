#pragma once

#include "model/CommissioningRecord.h"
#include "tools/CLineCommands.h"

#include <functional>
#include <string>

// dspctl report: the commissioning report of a program file or of a processor's live settings.
// The PDF itself is written by the writer the executable hands in, so this library links no
// toolkit.
class CReportCommand {
public:
    using Writer = std::function<bool(const CommissioningRecord& record, const std::string& file,
                                      std::string& error)>;

    static int FromFile(const std::string& input, const std::string& output, const Writer& write);
    static int FromDevice(const CLineCommands::Target& target, const std::string& output,
                          const Writer& write);
    // The settings and the date; the caller adds where it came from.
    static CommissioningRecord Describe(const CAudio_Data& program);
};
