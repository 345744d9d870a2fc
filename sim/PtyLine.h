#pragma once

#include "sim/FileDescriptor.h"

#include <string>

namespace dspsim {

// The simulator's end of a pseudo-terminal in raw mode. The simulator keeps the other end open
// as well, so that a console closing and reopening the port is not a hang-up.
class PtyLine {
public:
    // Opens a new pseudo-terminal; IsOpen() and Error() tell how that went.
    PtyLine();

    bool IsOpen() const { return m_master.IsOpen(); }
    const std::string& Error() const { return m_error; }

    int Fd() const { return m_master.Get(); }
    // The device the console opens, such as /dev/pts/3.
    const std::string& DevicePath() const { return m_devicePath; }

    // Bytes written to the line that the console has not read yet.
    int Unread() const;

    // Closes both ends; the console sees the line hang up.
    void HangUp();

private:
    FileDescriptor m_master;
    FileDescriptor m_peer;
    std::string m_devicePath;
    std::string m_error;
};

} // namespace dspsim
