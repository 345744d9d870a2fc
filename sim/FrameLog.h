#pragma once

#include "sim/SimFrame.h"

#include <fstream>
#include <string>
#include <string_view>

namespace dspsim {

// Writes every frame in and out, one readable line each, to a file.
class FrameLog {
public:
    // Appends to path; IsOpen() tells whether that worked.
    explicit FrameLog(const std::string& path);

    bool IsOpen() const { return m_out.is_open() && m_out.good(); }

    void Incoming(const SimFrame& frame, std::string_view note);
    void Outgoing(const SimFrame& frame, std::string_view note);
    void Note(std::string_view text);

    // "R dev=1 slot=0 ch=4 item=1 len=6: 01 78 01 01 00 00"
    static std::string Describe(const SimFrame& frame);

private:
    void Line(std::string_view direction, std::string_view text, std::string_view note);

    std::ofstream m_out;
};

} // namespace dspsim
