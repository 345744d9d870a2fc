// dspsim: stands in for one or more processors on a pseudo-terminal.
#include "sim/SimOptions.h"
#include "sim/SimServer.h"

#include <iostream>
#include <string>
#include <vector>

namespace {
constexpr int kUsageError = 2;
}

int main(int argc, char** argv) {
    // argv[0] is dropped, so options start at the first real argument.
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = dspsim::SimOptions::Parse(args, error);
    if (!options) {
        std::cerr << "dspsim: " << error << '\n' << dspsim::SimOptions::Usage();
        // A parse error goes to stderr with the usage text and exits 2; help goes to stdout and
        // exits 0.
        return kUsageError;
    }
    if (options->help) {
        std::cout << dspsim::SimOptions::Usage();
        return 0;
    }
    return dspsim::SimServer(*options).Run();
}
