#pragma once

#include "comm/Serial/ISerialNotify.h"
#include "comm/Serial/SerialTrace.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace serialtest {

// Upper bound for anything the listener or the kernel must do; never a pacing delay.
inline constexpr auto kPatience = std::chrono::seconds(5);
inline constexpr int kPatienceMs = 5000;

// A pseudo-terminal pair: the port under test opens the slave path, the test plays the device
// on the master. The slave keeps its fresh (cooked) settings so that Open has to change them.
class PtyPair {
public:
    PtyPair() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        char name[128] = {};
        if (ptsname_r(m_master, name, sizeof name) == 0)
            m_slavePath = name;
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Valid() const { return m_master >= 0 && !m_slavePath.empty(); }
    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }

    void CloseMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    bool Send(std::string_view bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            pollfd pfd{m_master, POLLOUT, 0};
            if (poll(&pfd, 1, kPatienceMs) <= 0)
                return false;
        }
        return true;
    }

    // Reads exactly count bytes from the master, waiting at most kPatience between pieces.
    std::string Receive(std::size_t count) const {
        std::string out;
        char buffer[256];
        while (out.size() < count) {
            pollfd pfd{m_master, POLLIN, 0};
            if (poll(&pfd, 1, kPatienceMs) <= 0)
                break;
            const std::size_t want = std::min(sizeof buffer, count - out.size());
            const ssize_t n = ::read(m_master, buffer, want);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Everything the master can read right now.
    std::size_t Drain() const {
        std::size_t total = 0;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                return total;
            total += static_cast<std::size_t>(n);
        }
    }

private:
    int m_master = -1;
    std::string m_slavePath;
};

struct Notification {
    std::uint32_t wParam;
    std::intptr_t lParam;
};

// Stands in for the window: queues what the listener posts.
class NotificationRecorder : public ISerialNotify {
public:
    void PostSerialNotification(std::uint32_t wParam, std::intptr_t lParam) override {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back({wParam, lParam});
            ++m_total;
        }
        m_changed.notify_all();
    }

    std::optional<Notification> Next() {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, kPatience, [this] { return !m_queue.empty(); }))
            return std::nullopt;
        const Notification note = m_queue.front();
        m_queue.pop_front();
        return note;
    }

    std::size_t Total() const {
        const std::lock_guard lock(m_mutex);
        return m_total;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Notification> m_queue;
    std::size_t m_total = 0;
};

// Collects the trace lines while alive (and keeps them off the test output).
class TraceCapture {
public:
    TraceCapture()
        : m_previous(SetSerialTraceSink([this](std::string_view line) {
              const std::lock_guard lock(m_mutex);
              m_lines.emplace_back(line);
          })) {}
    ~TraceCapture() { SetSerialTraceSink(std::move(m_previous)); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> Lines() const {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool Contains(std::string_view prefix) const {
        for (const auto& line : Lines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    SerialTraceSink m_previous;
};

} // namespace serialtest
