/*
 * Creates a pseudo-terminal pair, opens the device end itself, sets that end raw at 9600 and makes
 * the simulator's end non-blocking. Each failure stops with the reason in m_error. The members are
 * filled only after every step succeeded, so a failed constructor leaves m_master as it was
 * default-constructed.
 */
#include "sim/PtyLine.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace dspsim {

PtyLine::PtyLine() {
    FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.IsOpen() || ::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0) {
        m_error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    std::array<char, 128> name{};
    // The device end's path is needed both to open it here and for DevicePath.
    if (::ptsname_r(master.Get(), name.data(), name.size()) != 0) {
        m_error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    FileDescriptor peer(::open(name.data(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!peer.IsOpen()) {
        m_error = std::string("cannot open ") + name.data() + ": " + std::strerror(errno);
        return;
    }
    termios tio{};
    if (::tcgetattr(peer.Get(), &tio) != 0) {
        m_error = std::string("cannot read the line settings: ") + std::strerror(errno);
        return;
    }
    ::cfmakeraw(&tio);
    // CLOCAL makes the line ignore the modem-control signals, and CREAD enables receiving.
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(peer.Get(), TCSANOW, &tio) != 0) {
        m_error = std::string("cannot set raw mode: ") + std::strerror(errno);
        return;
    }
    const int flags = ::fcntl(master.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(master.Get(), F_SETFL, flags | O_NONBLOCK) != 0) {
        m_error = std::string("cannot make the line non-blocking: ") + std::strerror(errno);
        return;
    }
    m_devicePath = name.data();
    m_master = std::move(master);
    m_peer = std::move(peer);
}

int PtyLine::Unread() const {
    int count = 0;
    // TIOCINQ on the device end counts bytes still waiting for the console to read. A closed
    // device end or a failed ioctl reads as 0.
    if (!m_peer.IsOpen() || ::ioctl(m_peer.Get(), TIOCINQ, &count) != 0) {
        return 0;
    }
    return count;
}

void PtyLine::HangUp() {
    m_peer.Reset();
    m_master.Reset();
}

} // namespace dspsim
