#pragma once

#include <initializer_list>
#include <string>

// Standard output of a command whose result a script reads: a full disk or a closed reader
// must not pass for success.
class COutput {
public:
    // Flushes standard output; false, with the reason on standard error, when any write to it
    // failed since the start.
    static bool Flush(const std::string& command);
    // One human-readable line on standard output: its fields made printable (see
    // CTextUtil::Printable) and separated by tabs, so that no field holds a separator.
    static void Line(std::initializer_list<std::string> fields);
};
