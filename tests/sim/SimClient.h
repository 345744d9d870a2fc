#pragma once

// A small console stand-in for driving dspsim over its pseudo-terminal, written from the frame
// table: three 0xFF, 0xA5, code, device, slot, channel, item, N, payload, XOR, 0xAA.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

// Upper bound for any wait on the simulator; a healthy run answers in milliseconds.
inline constexpr int kWaitMs = 5000;

struct Frame {
    std::uint8_t code = 0;
    std::uint8_t device = 0;
    std::uint8_t slot = 0;
    std::uint8_t channel = 0;
    std::uint8_t item = 0;
    Bytes payload;
    bool checksumOk = true;
    Bytes before; // bytes that came ahead of the 0xFF 0xA5 pair
};

inline Bytes Encode(std::uint8_t code, std::uint8_t device, std::uint8_t slot, std::uint8_t channel,
                    std::uint8_t item, const Bytes& payload) {
    Bytes b = {0xFF,   0xFF, 0xFF,    0xA5, code,
               device, slot, channel, item, static_cast<std::uint8_t>(payload.size())};
    b.insert(b.end(), payload.begin(), payload.end());
    std::uint8_t x = 0;
    for (std::size_t i = 4; i < b.size(); ++i) {
        x ^= b[i];
    }
    b.push_back(x);
    b.push_back(0xAA);
    return b;
}

// The requests the console sends, by their builders' layouts.
inline Bytes ReadLive(std::uint8_t id, std::uint8_t slot, std::uint8_t ch) {
    return Encode('Q', id, slot, ch, 0, Bytes(6, 0));
}
inline Bytes ReadStored(std::uint8_t id, std::uint8_t slot, std::uint8_t ch) {
    return Encode('w', id, slot, ch, 0, Bytes(6, 0));
}
inline Bytes ReadName(std::uint8_t id, std::uint8_t slot) {
    return Encode('w', id, slot, 0x55, 0, Bytes(6, 0));
}
inline Bytes Meters(std::uint8_t id) {
    return Encode('W', id, id, id, id, Bytes(6, 0));
}
inline Bytes Probe(std::uint8_t id) {
    return Encode('s', id, 0, 0, 0, {id});
}
inline Bytes ChangeId(std::uint8_t id, std::uint8_t newId) {
    return Encode('t', id, 0, 0, 0, {newId});
}
inline Bytes InterfaceNames(std::uint8_t id) {
    return Encode('u', id, 0, 0, 0, Bytes(6, 0));
}
inline Bytes Edit(std::uint8_t id, std::uint8_t ch, std::uint8_t block, const Bytes& data) {
    return Encode('R', id, 0, ch, block, data);
}
inline Bytes Store(std::uint8_t id, std::uint8_t slot, std::uint8_t ch, const Bytes& data) {
    return Encode('X', id, slot, ch, 0, data);
}
inline Bytes NameBytes(const std::string& text, std::size_t width) {
    Bytes b(text.begin(), text.end());
    b.resize(width, ' ');
    return b;
}

// The requests dspsim logged as received, in order, as "code:slot:channel" (with ":item"
// when asked).
inline std::vector<std::string> LoggedRequests(const std::filesystem::path& logPath,
                                               bool withItem = false) {
    std::vector<std::string> out;
    std::ifstream log(logPath);
    const std::string incoming = " pc>dsp frame ";
    for (std::string line; std::getline(log, line);) {
        const auto at = line.find(incoming);
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + incoming.size()));
        std::string code, dev, slot, ch, item; // 'X' dev=1 slot=0 ch=85 item=0
        words >> code >> dev >> slot >> ch >> item;
        std::string key = code.substr(1, 1) + ":" + slot.substr(5) + ":" + ch.substr(3);
        if (withItem)
            key += ":" + item.substr(5);
        out.push_back(std::move(key));
    }
    return out;
}

// A running dspsim with its stdout and stderr captured.
class SimProcess {
public:
    SimProcess(const std::vector<std::string>& args, const std::filesystem::path& registry,
               const std::filesystem::path& errFile) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // The simulator stands in for a processor with a CPU of its own: ahead of other work
            // on this machine where that is allowed (it stays as it is otherwise).
            (void)::setpriority(PRIO_PROCESS, 0, -10);
            ::setenv("DSPSIM_REGISTRY_DIR", registry.c_str(), 1);
            ::dup2(out[1], STDOUT_FILENO);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, STDERR_FILENO);
            ::close(out[0]);
            std::vector<std::string> all = {DSPSIM_PATH};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(DSPSIM_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~SimProcess() {
        if (m_out >= 0) {
            ::close(m_out);
        }
        if (m_pid > 0 && !m_exit) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // Next line of standard output, within the bound.
    std::optional<std::string> ReadLine() {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            if (::read(m_out, &c, 1) != 1) {
                return std::nullopt;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return std::nullopt;
    }

    // The device path from the start-up line.
    std::optional<std::string> DevicePath() {
        const auto line = ReadLine();
        if (!line) {
            return std::nullopt;
        }
        const auto at = line->rfind(" on ");
        if (at == std::string::npos) {
            return std::nullopt;
        }
        return line->substr(at + 4);
    }

    // Exit status once it has ended, within the bound; nothing if it is still running.
    std::optional<int> WaitExit() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_exit;
            }
            pollfd p{m_out, POLLIN, 0};
            ::poll(&p, 1, 20); // wait on its output so the loop does not spin
            if ((p.revents & POLLIN) != 0) {
                char drain[256];
                [[maybe_unused]] const ssize_t drained = ::read(m_out, drain, sizeof drain);
            }
        }
        return std::nullopt;
    }

    std::optional<int> Stop(int signal = SIGTERM) {
        ::kill(m_pid, signal);
        return WaitExit();
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::optional<int> m_exit;
};

// The console's end of the line.
class Line {
public:
    explicit Line(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0) {
            termios tio{};
            ::tcgetattr(m_fd, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~Line() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    void Send(const Bytes& bytes) {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Next frame from the simulator, good or not; nothing if none came within the bound.
    std::optional<Frame> Receive() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        for (;;) {
            if (auto frame = Extract()) {
                return frame;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || !Fill(static_cast<int>(left))) {
                return std::nullopt;
            }
        }
    }

    // Sends a request and returns the answer.
    std::optional<Frame> Ask(const Bytes& request) {
        Send(request);
        return Receive();
    }

    // True when the simulator has closed its end (within the bound).
    bool WaitHangUp() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            if ((p.revents & POLLHUP) != 0) {
                return true;
            }
            if ((p.revents & POLLIN) != 0) {
                std::uint8_t b[256];
                const ssize_t n = ::read(m_fd, b, sizeof b);
                if (n < 0 && errno == EIO) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    bool Fill(int timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0) {
            return false;
        }
        std::uint8_t b[512];
        const ssize_t n = ::read(m_fd, b, sizeof b);
        if (n <= 0) {
            return false;
        }
        m_buffer.insert(m_buffer.end(), b, b + n);
        return true;
    }

    std::optional<Frame> Extract() {
        std::size_t start = 1;
        while (start < m_buffer.size() &&
               !(m_buffer[start] == 0xA5 && m_buffer[start - 1] == 0xFF)) {
            ++start;
        }
        if (start >= m_buffer.size() || m_buffer.size() - start < 7) {
            return std::nullopt;
        }
        const std::size_t n = m_buffer[start + 6];
        if (m_buffer.size() - start < n + 9) {
            return std::nullopt;
        }
        Frame f;
        std::size_t noiseEnd = start - 1;
        while (noiseEnd > 0 && m_buffer[noiseEnd - 1] == 0xFF) {
            --noiseEnd;
        }
        f.before.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(noiseEnd));
        const std::uint8_t* p = m_buffer.data() + start;
        f.code = p[1];
        f.device = p[2];
        f.slot = p[3];
        f.channel = p[4];
        f.item = p[5];
        f.payload.assign(p + 7, p + 7 + n);
        std::uint8_t x = 0;
        for (std::size_t i = 1; i < 7 + n; ++i) {
            x ^= p[i];
        }
        f.checksumOk = x == p[7 + n] && p[8 + n] == 0xAA;
        m_buffer.erase(m_buffer.begin(),
                       m_buffer.begin() + static_cast<std::ptrdiff_t>(start + n + 9));
        return f;
    }

    int m_fd = -1;
    Bytes m_buffer;
};

// A fresh temporary folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dspsim-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a simulator serving args, its registry and error output in dir, into process, and
// the port it serves into port; a failure carries what it said when it did not start.
inline ::testing::AssertionResult StartSim(const TempDir& dir, const std::vector<std::string>& args,
                                           std::unique_ptr<SimProcess>& process,
                                           std::string& port) {
    process = std::make_unique<SimProcess>(args, dir.Path() / "registry", dir.Path() / "err.txt");
    const auto path = process->DevicePath();
    if (!path)
        return ::testing::AssertionFailure() << ReadText(dir.Path() / "err.txt");
    port = *path;
    return ::testing::AssertionSuccess();
}

} // namespace simtest
