#include "comm/Serial/CSerial.h"

#include "comm/Serial/NetworkPortName.h"
#include "comm/Serial/PortAccess.h"
#include "comm/Serial/SerialEvents.h"
#include "comm/Serial/SerialTrace.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Events watched right after opening; the owner widens the mask with SetMask.
constexpr std::uint32_t kOpenEventMask = EV_RXCHAR | EV_BREAK | EV_ERR;

struct BaudEntry {
    CSerial::EBaudrate baud;
    speed_t speed;
};
constexpr std::array<BaudEntry, 11> kBaudTable{{
    {CSerial::EBaud110, B110},
    {CSerial::EBaud300, B300},
    {CSerial::EBaud600, B600},
    {CSerial::EBaud1200, B1200},
    {CSerial::EBaud2400, B2400},
    {CSerial::EBaud4800, B4800},
    {CSerial::EBaud9600, B9600},
    {CSerial::EBaud19200, B19200},
    {CSerial::EBaud38400, B38400},
    {CSerial::EBaud57600, B57600},
    {CSerial::EBaud115200, B115200},
}};

bool FindSpeed(CSerial::EBaudrate baud, speed_t& speed) {
    for (const auto& entry : kBaudTable) {
        if (entry.baud == baud) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

bool FindDataBits(CSerial::EDataBits bits, tcflag_t& size) {
    switch (bits) {
    case CSerial::EData5:
        size = CS5;
        return true;
    case CSerial::EData6:
        size = CS6;
        return true;
    case CSerial::EData7:
        size = CS7;
        return true;
    case CSerial::EData8:
        size = CS8;
        return true;
    default:
        return false;
    }
}

// Pseudo-terminals and some adapters have no modem lines; that is not an error for us.
int ChangeModemLines(int fd, unsigned long request, int lines) {
    if (ioctl(fd, request, &lines) == 0 || errno == ENOTTY || errno == EINVAL)
        return 0;
    return errno;
}

std::string ErrnoText(int err) {
    std::array<char, 128> buffer{};
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(err, buffer.data(), buffer.size());
    return text ? text : "unknown error";
}

std::string OpenFailureDetail(const std::string& device, int err) {
    std::string detail = device + ": " + ErrnoText(err);
    if (err == EBUSY)
        return device + ": in use by another program (opened for exclusive use)";
    if (err == EACCES || err == EPERM) {
        const std::string remedy = PortAccessRemedy(device);
        if (!remedy.empty())
            detail += "; " + remedy;
    }
    return detail;
}

// The terminal this process talks to its user through: /dev/tty, the controlling terminal,
// or a terminal on standard input, output or error. Frames written there would land in the
// user's session and leave it raw.
bool IsOwnTerminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    constexpr unsigned kTtyMajor = 5; // /dev/tty is 5,0; /dev/ptmx 5,2
    if (major(st.st_rdev) == kTtyMajor && minor(st.st_rdev) == 0)
        return true;
    // Answers only on our own controlling terminal (or a pseudo-terminal master).
    pid_t session = 0;
    const bool master = major(st.st_rdev) == kTtyMajor && minor(st.st_rdev) == 2;
    if (!master && ::ioctl(fd, TIOCGSID, &session) == 0)
        return true;
    for (const int own : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat ownSt {};
        if (::isatty(own) && ::fstat(own, &ownSt) == 0 && S_ISCHR(ownSt.st_mode) &&
            ownSt.st_rdev == st.st_rdev)
            return true;
    }
    return false;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline, bool infinite) {
    if (infinite)
        return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

CSerial::CSerial() = default;

CSerial::~CSerial() {
    if (IsOpen()) {
        SerialTrace("CSerial::~CSerial - Serial port not closed");
        CSerial::Close();
    }
}

LONG CSerial::Fail(LONG error, const char* trace, const std::string& detail) {
    m_lLastError = error;
    m_strLastErrorText = detail;
    if (detail.empty())
        SerialTrace(trace);
    else
        SerialTrace(std::string(trace) + " (" + detail + ")");
    return error;
}

LONG CSerial::Succeed() {
    m_lLastError = ERROR_SUCCESS;
    m_strLastErrorText.clear();
    return ERROR_SUCCESS;
}

LONG CSerial::Open(const std::string& device, std::uint32_t, std::uint32_t) {
    if (IsOpen())
        return Fail(ERROR_ALREADY_INITIALIZED, "CSerial::Open - Port already opened");
    if (IsNetworkPortName(device))
        return OpenNetwork(device);

    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return Fail(ErrnoToSerialError(err), "CSerial::Open - Unable to open port",
                    OpenFailureDetail(device, err));
    }
    if (!isatty(fd)) {
        ::close(fd);
        return Fail(ERROR_INVALID_HANDLE, "CSerial::Open - Unable to setup the COM-port",
                    device + ": not a serial device");
    }
    if (IsOwnTerminal(fd)) {
        ::close(fd);
        return Fail(ERROR_ACCESS_DENIED, "CSerial::Open - Unable to open port",
                    device + ": the terminal this program runs in, not a serial port");
    }
    // Refuses a port another program holds, even where the kernel lets root in.
    std::string detail;
    if (const LONG claim = ClaimPort(fd, device, m_strLockDirectory, detail);
        claim != ERROR_SUCCESS) {
        ::close(fd);
        return Fail(claim, "CSerial::Open - Unable to open port", detail);
    }
    // Bytes from before this session (a late reply to a request of the last one) would be
    // taken as the answer to the next request. Only input: what the last session wrote
    // still reaches the line ahead of what this one writes.
    tcflush(fd, TCIFLUSH);
    // Only now, so that a refused opener never clears the holder's exclusive flag. Not on a
    // pseudo-terminal: there the flag outlives us, and a console that was killed would lock
    // every later one out of the simulator's line; the flock protects it instead.
    if (!IsPseudoTerminal(fd))
        ioctl(fd, TIOCEXCL);

    // Put back at Close: the port may serve other programs with settings of their own.
    m_bSavedSettings = tcgetattr(fd, &m_SavedSettings) == 0;
    TakeOpened(fd, device);
    ApplyDefaultConfig();
    return Succeed();
}

void CSerial::TakeOpened(int fd, const std::string& device) {
    m_hFile = fd;
    m_strDevice = device;
    m_dwEventMask = kOpenEventMask;
    m_eReadTimeout = EReadTimeoutNonblocking;
    m_bHungUp = false;
    m_bHangUpTraced = false;
}

LONG CSerial::OpenNetwork(const std::string& device) {
    std::string why;
    const auto name = ParseNetworkPortName(device, &why);
    if (!name)
        return Fail(ERROR_INVALID_PARAMETER, "CSerial::Open - Unable to open port",
                    device + ": " + why);
    auto network = std::make_unique<CNetworkLine>();
    int fd = -1;
    if (const LONG error = network->Open(*name, fd, why); error != ERROR_SUCCESS)
        return Fail(error, "CSerial::Open - Unable to open port", why);
    m_pNetwork = std::move(network);
    TakeOpened(fd, device);
    return Succeed();
}

// 9600 8N1 raw, receiver on, modem control lines ignored, no flow control, DTR and RTS low.
// Like the port's default configuration, a failure here is reported but does not fail Open.
LONG CSerial::ApplyDefaultConfig() {
    termios tio{};
    if (tcgetattr(m_hFile, &tio) != 0) {
        SerialTrace("CSerial::Open - Unable to obtain default communication configuration.");
        return ErrnoToSerialError(errno);
    }
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | PARODD | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    if (tcsetattr(m_hFile, TCSANOW, &tio) != 0 ||
        ChangeModemLines(m_hFile, TIOCMBIC, TIOCM_DTR | TIOCM_RTS) != 0) {
        SerialTrace("CSerial::Open - Unable to set default communication configuration.");
        return ErrnoToSerialError(errno);
    }
    return ERROR_SUCCESS;
}

LONG CSerial::Close() {
    if (!IsOpen()) {
        SerialTrace("CSerial::Close - Method called when device is not open");
        return Succeed();
    }
    if (m_pNetwork) {
        m_pNetwork->Close();
        m_pNetwork.reset();
    }
    // Ours only (set at Open, never on a pseudo-terminal); another holder's is never cleared.
    else if (!IsPseudoTerminal(m_hFile))
        ioctl(m_hFile, TIOCNXCL);
    // TCSANOW: a line that no longer drains must not hold the close.
    if (m_bSavedSettings)
        tcsetattr(m_hFile, TCSANOW, &m_SavedSettings);
    m_bSavedSettings = false;
    ::close(m_hFile);
    m_hFile = -1;
    m_strDevice.clear();
    m_dwEventMask = 0;
    m_bHungUp = false;
    return Succeed();
}

LONG CSerial::Setup(EBaudrate baudrate, EDataBits dataBits, EParity parity, EStopBits stopBits) {
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE, "CSerial::Setup - Device is not opened");

    speed_t speed{};
    tcflag_t size{};
    const bool stopOk = stopBits == EStop1 || stopBits == EStop2;
    const bool parityOk = parity >= EParNone && parity <= EParSpace;
    if (!FindSpeed(baudrate, speed) || !FindDataBits(dataBits, size) || !stopOk || !parityOk)
        return Fail(ERROR_INVALID_PARAMETER, "CSerial::Setup - Unable to set DCB information",
                    "unsupported line setting");
    if (m_pNetwork) {
        std::string why;
        if (const LONG error = m_pNetwork->SetLine(baudrate, dataBits, parity, stopBits, why);
            error != ERROR_SUCCESS)
            return Fail(error, "CSerial::Setup - Unable to set DCB information", why);
        return Succeed();
    }

    termios tio{};
    if (tcgetattr(m_hFile, &tio) != 0)
        return Fail(ErrnoToSerialError(errno), "CSerial::Setup - Unable to obtain DCB information");

    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    tio.c_cflag |= size;
    if (stopBits == EStop2)
        tio.c_cflag |= CSTOPB;
    // Parity checking is on only when a parity is chosen.
    tio.c_iflag &= ~INPCK;
    if (parity != EParNone) {
        tio.c_cflag |= PARENB;
        tio.c_iflag |= INPCK;
        if (parity == EParOdd || parity == EParMark)
            tio.c_cflag |= PARODD;
        if (parity == EParMark || parity == EParSpace)
            tio.c_cflag |= CMSPAR;
    }
    if (tcsetattr(m_hFile, TCSANOW, &tio) != 0)
        return Fail(ErrnoToSerialError(errno), "CSerial::Setup - Unable to set DCB information");
    return Succeed();
}

LONG CSerial::SetMask(std::uint32_t mask) {
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE, "CSerial::SetMask - Device is not opened");
    if ((mask & ~EV_ALL) != 0)
        return Fail(ERROR_INVALID_PARAMETER, "CSerial::SetMask - Unable to set event mask");
    m_dwEventMask = mask;
    return Succeed();
}

LONG CSerial::SetupHandshaking(EHandshake handshake) {
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE, "CSerial::SetupHandshaking - Device is not opened");
    if (handshake != EHandshakeOff && handshake != EHandshakeHardware &&
        handshake != EHandshakeSoftware)
        return Fail(E_INVALIDARG, "CSerial::SetupHandshaking - Unable to set DCB information",
                    "unsupported handshaking mode");
    if (m_pNetwork) {
        // Only "off" is ever asked for; the server's flow control is left alone otherwise.
        std::string why;
        const LONG error =
            handshake == EHandshakeOff ? m_pNetwork->SetNoHandshake(why) : ERROR_SUCCESS;
        if (error != ERROR_SUCCESS)
            return Fail(error, "CSerial::SetupHandshaking - Unable to set DCB information", why);
        return Succeed();
    }

    termios tio{};
    if (tcgetattr(m_hFile, &tio) != 0)
        return Fail(ErrnoToSerialError(errno),
                    "CSerial::SetupHandshaking - Unable to obtain DCB information");
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (handshake == EHandshakeHardware)
        tio.c_cflag |= CRTSCTS;
    if (handshake == EHandshakeSoftware)
        tio.c_iflag |= IXON | IXOFF;
    if (tcsetattr(m_hFile, TCSANOW, &tio) != 0)
        return Fail(ErrnoToSerialError(errno),
                    "CSerial::SetupHandshaking - Unable to set DCB information");

    int err = 0;
    if (handshake == EHandshakeOff)
        err = ChangeModemLines(m_hFile, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
    else if (handshake == EHandshakeHardware)
        err = ChangeModemLines(m_hFile, TIOCMBIS, TIOCM_DTR);
    if (err != 0)
        return Fail(ErrnoToSerialError(err),
                    "CSerial::SetupHandshaking - Unable to set DCB information", ErrnoText(err));
    return Succeed();
}

LONG CSerial::SetupReadTimeouts(EReadTimeout readTimeout) {
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE, "CSerial::SetupReadTimeouts - Device is not opened");
    if (readTimeout != EReadTimeoutNonblocking && readTimeout != EReadTimeoutBlocking)
        return Fail(E_INVALIDARG, "CSerial::SetupReadTimeouts - Unable to set timeout information",
                    "unsupported read mode");
    m_eReadTimeout = readTimeout;
    return Succeed();
}

// ERROR_SUCCESS when the descriptor is ready (or has something to tell the next read or write),
// ERROR_TIMEOUT when the time ran out, else the error of poll.
LONG CSerial::WaitFor(short events, Deadline deadline, bool infinite) {
    pollfd pfd{m_hFile, events, 0};
    for (;;) {
        const int ready = poll(&pfd, 1, RemainingMs(deadline, infinite));
        if (ready > 0) {
            // A hang-up without data would make the caller retry until its deadline.
            if ((pfd.revents & events) == 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                if (pfd.revents & POLLHUP)
                    MarkHungUp();
                return ERROR_IO_DEVICE;
            }
            return ERROR_SUCCESS;
        }
        if (ready == 0)
            return ERROR_TIMEOUT;
        if (errno != EINTR)
            return ErrnoToSerialError(errno);
    }
}

LONG CSerial::WaitForTransfer(short events, Deadline deadline, bool infinite,
                              const char* failTrace) {
    const LONG wait = WaitFor(events, deadline, infinite);
    if (wait == ERROR_TIMEOUT)
        return m_lLastError = ERROR_TIMEOUT;
    if (IsHungUp())
        return FailHungUp(failTrace);
    if (wait != ERROR_SUCCESS)
        return Fail(wait, failTrace);
    return ERROR_SUCCESS;
}

// Once the line is gone every tick of the window would trace another failure: one is enough.
LONG CSerial::FailHungUp(const char* trace) {
    MarkHungUp();
    const std::string detail = HangUpText();
    if (m_bHangUpTraced) {
        m_lLastError = ERROR_DEVICE_NOT_CONNECTED;
        m_strLastErrorText = detail;
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    m_bHangUpTraced = true;
    return Fail(ERROR_DEVICE_NOT_CONNECTED, trace, detail);
}

std::string CSerial::HangUpText() const {
    if (!m_pNetwork)
        return m_strDevice + ": the device hung up";
    const std::string why = m_pNetwork->LostReason();
    return NetworkPortLabel(m_strDevice) + ": connection lost" + (why.empty() ? "" : ": " + why);
}

// A terminal that hung up reads as empty; only poll tells it from a quiet line.
bool CSerial::SawHangUp() {
    if (IsHungUp())
        return true;
    pollfd pfd{m_hFile, 0, 0};
    if (poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLHUP))
        MarkHungUp();
    return IsHungUp();
}

LONG CSerial::Write(const void* data, std::size_t size, std::uint32_t* written,
                    std::uint32_t timeoutMs) {
    if (written)
        *written = 0;
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE, "CSerial::Write - Device is not opened");
    if (IsHungUp())
        return FailHungUp("CSerial::Write - Unable to write the data");

    const bool infinite = timeoutMs == kInfinite;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t total = 0;
    LONG result = ERROR_SUCCESS;
    while (total < size) {
        // A network line's end is a socket: a write after the connection dropped must fail
        // with EPIPE, not raise SIGPIPE.
        const ssize_t n = m_pNetwork ? ::send(m_hFile, bytes + total, size - total, MSG_NOSIGNAL)
                                     : ::write(m_hFile, bytes + total, size - total);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            const int err = errno;
            if ((err == EIO || err == EPIPE) && SawHangUp())
                result = FailHungUp("CSerial::Write - Unable to write the data");
            else
                result = Fail(ErrnoToSerialError(err), "CSerial::Write - Unable to write the data",
                              ErrnoText(err));
            break;
        }
        result = WaitForTransfer(POLLOUT, deadline, infinite,
                                 "CSerial::Write - Unable to wait until data has been sent");
        if (result != ERROR_SUCCESS)
            break;
    }
    if (written)
        *written = static_cast<std::uint32_t>(total);
    return result == ERROR_SUCCESS ? Succeed() : result;
}

LONG CSerial::Read(void* data, std::size_t size, std::uint32_t* read, std::uint32_t timeoutMs) {
    if (read)
        *read = 0;
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE, "CSerial::Read - Device is not opened");
    if (IsHungUp())
        return FailHungUp("CSerial::Read - Unable to read the data");

    const bool infinite = timeoutMs == kInfinite;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t total = 0;
    LONG result = ERROR_SUCCESS;
    while (total < size) {
        const ssize_t n = ::read(m_hFile, bytes + total, size - total);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            if (m_eReadTimeout == EReadTimeoutNonblocking)
                break;
            continue;
        }
        const int err = n < 0 ? errno : 0;
        if (err == EINTR)
            continue;
        // With VMIN and VTIME at 0 an empty terminal reads 0 bytes, and so does one that hung
        // up; the other end of a pseudo-terminal gone reads EIO.
        if ((n == 0 || err == EIO) && SawHangUp()) {
            result = FailHungUp("CSerial::Read - Unable to read the data");
            break;
        }
        if (n < 0 && err != EAGAIN) {
            result = Fail(ErrnoToSerialError(err), "CSerial::Read - Unable to read the data",
                          ErrnoText(err));
            break;
        }
        if (m_eReadTimeout == EReadTimeoutNonblocking)
            break;
        result = WaitForTransfer(POLLIN, deadline, infinite,
                                 "CSerial::Read - Unable to wait until data has been read");
        if (result != ERROR_SUCCESS)
            break;
    }
    // Bytes taken from the port are reported even on failure: they cannot be put back.
    if (read)
        *read = static_cast<std::uint32_t>(total);
    return result == ERROR_SUCCESS ? Succeed() : result;
}
