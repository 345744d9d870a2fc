#pragma once

#include <string>

// The dspctl commands that work on program files alone.
class CFileCommands {
public:
    static int Show(const std::string& file, bool json);
    static int Diff(const std::string& a, const std::string& b, bool json);
    static int EqExport(const std::string& file, const std::string& channel);
    // text: a file of filter lines, or "-" for standard input.
    static int EqImport(const std::string& file, const std::string& channel,
                        const std::string& text);
};
