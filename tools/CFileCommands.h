#pragma once

#include <string>

class CAudio_Data;

// The dspctl commands that work on program files alone.
class CFileCommands {
public:
    static int Show(const std::string& file, bool json);
    static int Diff(const std::string& a, const std::string& b, bool json);
    // A .dia file into `program`; the failure said as `command`'s closing line.
    static int LoadProgram(const std::string& command, const std::string& file,
                           CAudio_Data& program);
    static int EqExport(const std::string& file, const std::string& channel);
    // text: a file of filter lines, or "-" for standard input.
    static int EqImport(const std::string& file, const std::string& channel,
                        const std::string& text);

    // A channel named for the other commands on one program, or -1 with the reason said on
    // standard error.
    static int Channel(const std::string& command, const std::string& text);
};
