#pragma once

#include "sim/SimOptions.h"

namespace dspsim {

// Runs dspsim: loads the memory, opens and registers the line, and serves it from one poll()
// loop until SIGINT or SIGTERM (or a requested hang-up).
class SimServer {
public:
    explicit SimServer(SimOptions options) : m_options(std::move(options)) {}

    // Returns the process exit code: 0 after a clean stop, 1 when it could not run.
    int Run();

private:
    SimOptions m_options;
};

} // namespace dspsim
