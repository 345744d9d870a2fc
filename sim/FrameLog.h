#pragma once

#include "sim/FileDescriptor.h"
#include "sim/SimFrame.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dspsim {

// Writes every frame in and out to a file, one line each, in the trace format the console's
// traffic monitor saves, so that a capture and a log can be compared line by line. Notes (faults,
// frames for nobody) go on lines of their own that start with "---" after the time stamp.
class FrameLog {
public:
    // Appends to path, a regular file (through any links) or a new one; IsOpen() tells whether
    // that worked and Error() why not. A device, FIFO or folder is refused without blocking.
    explicit FrameLog(const std::string& path);

    bool IsOpen() const { return m_fd.IsOpen(); }
    const std::string& Error() const { return m_error; }

    void Incoming(const SimFrame& frame, std::string_view note);
    // wire: the frame as written, start byte to end byte (a damaged checksum included).
    void Outgoing(std::span<const std::uint8_t> wire, std::string_view note);
    void Note(std::string_view text);

    // The line of a frame without its time stamp, e.g.
    // "pc>dsp frame 'W' dev=1 slot=1 ch=1 item=1 len=6 meter request | A5 57 ... AA".
    static std::string Describe(bool toDevice, std::span<const std::uint8_t> frame);

private:
    void Line(std::string_view text);

    FileDescriptor m_fd;
    std::string m_error;
};

} // namespace dspsim
