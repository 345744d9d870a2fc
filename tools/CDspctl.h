#pragma once

#include "tools/CReportCommand.h"

// The dspctl command line: parses the arguments and runs one subcommand.
class CDspctl {
public:
    // Returns the exit code (0 done, 1 refused by the processor or a file, 2 bad usage).
    // report: how the commissioning report is written; without one, `report` refuses.
    static int Run(int argc, char** argv, CReportCommand::Writer report = {});
};
