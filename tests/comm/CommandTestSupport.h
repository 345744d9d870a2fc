#pragma once

#include "comm/ICommandOwner.h"
#include "comm/ISearchWindow.h"
#include "comm/Serial/SerialEvents.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A frame as the processor sends it, assembled here independently of the console's builder.
inline Bytes LineFrame(std::uint8_t code, std::uint8_t device, std::uint8_t slot,
                       std::uint8_t channel, std::uint8_t item, const Bytes& payload) {
    Bytes f{0xA5, code, device, slot, channel, item, static_cast<std::uint8_t>(payload.size())};
    f.insert(f.end(), payload.begin(), payload.end());
    std::uint8_t x = 0;
    for (std::size_t i = 1; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return f;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The master side of a pseudo-terminal; the console opens the slave path as its port.
class PtyMaster {
public:
    PtyMaster() {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_strSlave = ptsname(m_fd);
        // Raw, as the simulator sets its line up: a port given back with its own settings at
        // close must not echo what arrives between two sessions.
        termios tio{};
        if (tcgetattr(m_fd, &tio) != 0 || (cfmakeraw(&tio), tcsetattr(m_fd, TCSANOW, &tio)) != 0)
            throw std::runtime_error("pseudo-terminal not set raw");
    }
    ~PtyMaster() { close(m_fd); }
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    const std::string& SlavePath() const { return m_strSlave; }

    void Write(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("pty write failed");
            done += static_cast<std::size_t>(n);
        }
    }

    // What the console wrote, up to count bytes; stops early if nothing comes for a while.
    Bytes Read(std::size_t count) {
        Bytes got;
        while (got.size() < count) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            std::uint8_t buf[256];
            const ssize_t n = read(m_fd, buf, std::min(sizeof buf, count - got.size()));
            if (n <= 0)
                break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

private:
    int m_fd = -1;
    std::string m_strSlave;
};

// Owner window stand-in: counts data notifications (listener thread) and the calls the command
// object makes on the window thread.
class RecordingOwner : public ICommandOwner {
public:
    void PostSerialNotification(std::uint32_t wParam, std::intptr_t) override {
        if (!(wParam & EV_RXCHAR))
            return;
        std::lock_guard lock(m_mutex);
        ++m_nDataNotifications;
        m_cv.notify_all();
    }
    int DataNotifications() {
        std::lock_guard lock(m_mutex);
        return m_nDataNotifications;
    }
    // Bounded wait for the listener to report bytes beyond those already seen.
    bool WaitForData(int seen) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5),
                             [&] { return m_nDataNotifications > seen; });
    }

    void OnLastProgramRead() override { ++m_nLastProgramRead; }
    void OnDeviceIdConfirmed() override { ++m_nDeviceIdConfirmed; }
    void OnOpenPortFailed(long error, const std::string&) override {
        ++m_nOpenFailed;
        m_lOpenError = error;
    }

    int m_nLastProgramRead = 0;
    int m_nDeviceIdConfirmed = 0;
    int m_nOpenFailed = 0;
    long m_lOpenError = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nDataNotifications = 0;
};

class RecordingSearchWindow : public ISearchWindow {
public:
    void OnSearchAnswered() override {
        ++m_nAnswered;
        if (m_fnOnAnswer)
            m_fnOnAnswer();
    }
    int m_nAnswered = 0;
    std::function<void()> m_fnOnAnswer;
};
