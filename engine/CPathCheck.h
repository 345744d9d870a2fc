#pragma once

#include <string>

// Paths checked before a command opens the port: a transfer of minutes must not end in a
// file that cannot be written, or start from one that cannot be read.
class CPathCheck {
public:
    // Empty when a file can be created or replaced at path; else why not, naming the path.
    static std::string OutputProblem(const std::string& path);
    // Empty when path names a regular file this user may read; else why not, naming the path.
    static std::string InputProblem(const std::string& path);
};
