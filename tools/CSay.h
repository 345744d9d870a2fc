#pragma once

#include <string>

// One line of a dspctl command on standard error: "dspctl COMMAND: TEXT", made printable (see
// CTextUtil::Printable).
class CSay {
public:
    // Prints the line and returns code, so that a command can end with it.
    static int Line(const std::string& command, const std::string& text, int code);
};
