#pragma once

#include <string>

// A path problem (see CPathCheck) as a dspctl command's exit code: 0, or the problem said on
// standard error with 2 for an output (bad usage, found before anything is sent) and 1 for an
// input (the file refused, the same for every command whatever its name).
class CPathRefusal {
public:
    static int Output(const std::string& command, const std::string& path);
    static int Input(const std::string& command, const std::string& path);
};
