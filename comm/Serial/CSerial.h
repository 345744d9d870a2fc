#pragma once

#include "comm/Serial/PortLock.h"
#include "comm/Serial/CNetworkLine.h"
#include "comm/Serial/SerialErrors.h"

#include <atomic>
#include <memory>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

// A serial port over termios: line settings, and reads and writes bounded by a timeout.
// Every operation returns its error code and keeps it as the last error.
class CSerial {
public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

    enum EBaudrate {
        EBaudUnknown = -1,
        EBaud110 = 110,
        EBaud300 = 300,
        EBaud600 = 600,
        EBaud1200 = 1200,
        EBaud2400 = 2400,
        EBaud4800 = 4800,
        EBaud9600 = 9600,
        EBaud19200 = 19200,
        EBaud38400 = 38400,
        EBaud57600 = 57600,
        EBaud115200 = 115200,
    };
    enum EDataBits { EDataUnknown = -1, EData5 = 5, EData6 = 6, EData7 = 7, EData8 = 8 };
    enum EParity {
        EParUnknown = -1,
        EParNone = 0,
        EParOdd = 1,
        EParEven = 2,
        EParMark = 3,
        EParSpace = 4
    };
    enum EStopBits { EStopUnknown = -1, EStop1 = 0, EStop1_5 = 1, EStop2 = 2 };
    enum EHandshake { EHandshakeOff, EHandshakeHardware, EHandshakeSoftware };
    enum EReadTimeout { EReadTimeoutNonblocking, EReadTimeoutBlocking };

    CSerial();
    virtual ~CSerial();
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // Queue sizes are the driver's on Linux; they are accepted and ignored.
    virtual LONG Open(const std::string& device, std::uint32_t inQueue = 0,
                      std::uint32_t outQueue = 0);
    virtual LONG Close();
    virtual LONG Setup(EBaudrate baudrate = EBaud9600, EDataBits dataBits = EData8,
                       EParity parity = EParNone, EStopBits stopBits = EStop1);
    virtual LONG SetMask(std::uint32_t mask);
    virtual LONG SetupHandshaking(EHandshake handshake);
    virtual LONG SetupReadTimeouts(EReadTimeout readTimeout);
    // Returns ERROR_TIMEOUT when not all bytes went out in time; *written tells how many did.
    virtual LONG Write(const void* data, std::size_t size, std::uint32_t* written = nullptr,
                       std::uint32_t timeoutMs = kInfinite);
    // Non-blocking mode (the default): returns at once with what has arrived, maybe nothing.
    // Blocking mode: waits for size bytes at most timeoutMs, then ERROR_TIMEOUT with *read
    // telling how many arrived.
    virtual LONG Read(void* data, std::size_t size, std::uint32_t* read = nullptr,
                      std::uint32_t timeoutMs = kInfinite);

    bool IsOpen() const { return m_hFile >= 0; }
    // The name Open was given; empty while closed.
    const std::string& GetDevice() const { return m_strDevice; }
    // Open on a network port name (tcp://, rfc2217://, tls://, rfc2217+tls://).
    bool IsNetwork() const { return m_pNetwork != nullptr; }
    // The device went away (a pulled adapter, the other end of a pseudo-terminal closed). Reads
    // and writes then fail with ERROR_DEVICE_NOT_CONNECTED, traced once, until Close.
    bool IsHungUp() const { return m_bHungUp.load(); }
    // Folder of the UUCP lock files honoured by Open; /var/lock unless set.
    void SetLockDirectory(std::string directory) { m_strLockDirectory = std::move(directory); }
    LONG GetLastError() const { return m_lLastError; }
    // Why the last failure happened, in words (errno text, device path); empty after success.
    const std::string& GetLastErrorText() const { return m_strLastErrorText; }
    std::uint32_t GetEventMask() const { return m_dwEventMask.load(); }

protected:
    int GetFileDescriptor() const { return m_hFile; }
    // Stores the error, writes the trace line (with the detail, if any) and returns the error.
    LONG Fail(LONG error, const char* trace, const std::string& detail = {});
    LONG Succeed();
    void SetLastError(LONG error) { m_lLastError = error; }
    // Called where a hang-up is seen first (the listener or a transfer).
    void MarkHungUp() { m_bHungUp = true; }

private:
    LONG OpenNetwork(const std::string& device);
    // The state of a port just opened on fd.
    void TakeOpened(int fd, const std::string& device);
    LONG ApplyDefaultConfig();
    using Deadline = std::chrono::steady_clock::time_point;
    // Waits until the descriptor is ready or the deadline (none when infinite) has passed;
    // a signal does not restart the whole wait.
    LONG WaitFor(short events, Deadline deadline, bool infinite);
    // WaitFor, with a timeout or failure recorded as the transfer's last error.
    LONG WaitForTransfer(short events, Deadline deadline, bool infinite, const char* failTrace);
    // The error of a transfer on a port that hung up: traced the first time only.
    LONG FailHungUp(const char* trace);
    bool SawHangUp();
    std::string HangUpText() const;

    int m_hFile = -1;
    LONG m_lLastError = ERROR_SUCCESS;
    std::string m_strLastErrorText;
    std::string m_strDevice;
    std::atomic<std::uint32_t> m_dwEventMask{0};
    EReadTimeout m_eReadTimeout = EReadTimeoutNonblocking;
    std::atomic<bool> m_bHungUp{false};
    bool m_bHangUpTraced = false;
    std::string m_strLockDirectory = kDefaultLockDirectory;
    termios m_SavedSettings{}; // the port's settings before Open
    bool m_bSavedSettings = false;
    std::unique_ptr<CNetworkLine> m_pNetwork; // set while open on a network port
};
