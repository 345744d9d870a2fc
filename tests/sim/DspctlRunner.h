#pragma once

// Runs the dspctl program as a script would: arguments, environment, exit code, both outputs.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dspctltest {

struct RunResult {
    int code = -1; // exit code, 128 + signal, or -1 when it did not end within the bound
    std::string out;
    std::string err;
};

// A dspctl process with its outputs captured.
class DspctlProcess {
public:
    // periodDivisor 1: the real timer periods; more shortens them (a test-only environment
    // variable that real use never sets). stdoutFile: standard output goes there instead.
    DspctlProcess(const std::vector<std::string>& args, int periodDivisor,
                  const std::string& registry, const std::string& stdoutFile = {}) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("DSPSIM_REGISTRY_DIR", registry.c_str(), 1);
            if (periodDivisor > 1) {
                ::setenv("DSPCTL_TEST_ONLY_PERIOD_DIVISOR", std::to_string(periodDivisor).c_str(),
                         1);
                // Shortened periods leave that much less room for other work on this machine:
                // ahead of it where that is allowed.
                (void)::setpriority(PRIO_PROCESS, 0, -10);
            } else {
                ::unsetenv("DSPCTL_TEST_ONLY_PERIOD_DIVISOR");
            }
            const int to = stdoutFile.empty() ? out[1] : ::open(stdoutFile.c_str(), O_WRONLY);
            ::dup2(to, STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<std::string> all = {DSPCTL_PATH};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(DSPCTL_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~DspctlProcess() {
        if (m_pid > 0 && !m_bDone) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
        if (m_err >= 0)
            ::close(m_err);
    }
    DspctlProcess(const DspctlProcess&) = delete;
    DspctlProcess& operator=(const DspctlProcess&) = delete;

    void Signal(int signal) { ::kill(m_pid, signal); }

    // Collects output until standard error contains `text` (or the process ends, or the bound).
    // Waits for text on standard error, at or after position `from` of what came so far.
    bool WaitForError(const std::string& text, std::chrono::milliseconds bound,
                      std::size_t from = 0) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (m_result.err.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end || !Pump(100))
                return m_result.err.find(text, from) != std::string::npos;
        }
        return true;
    }
    std::size_t ErrorFind(const std::string& text) const { return m_result.err.find(text); }

    // Waits for the end within the bound.
    RunResult Wait(std::chrono::milliseconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end && Pump(100)) {
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_bDone = true;
                m_result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            ::usleep(10000);
        }
        return m_result;
    }

private:
    // One poll over both outputs; false once both are closed.
    bool Pump(int timeoutMs) {
        pollfd p[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        if (m_out < 0 && m_err < 0)
            return false;
        ::poll(p, 2, timeoutMs);
        const auto drain = [](int& fd, short revents, std::string& to) {
            if (fd < 0 || (revents & (POLLIN | POLLHUP)) == 0)
                return;
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                to.append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fd);
                fd = -1;
            }
        };
        drain(m_out, p[0].revents, m_result.out);
        drain(m_err, p[1].revents, m_result.err);
        return m_out >= 0 || m_err >= 0;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_bDone = false;
    RunResult m_result;
};

inline RunResult RunDspctl(const std::vector<std::string>& args, int periodDivisor,
                           const std::string& registry,
                           std::chrono::milliseconds bound = std::chrono::seconds(60),
                           const std::string& stdoutFile = {}) {
    DspctlProcess p(args, periodDivisor, registry, stdoutFile);
    return p.Wait(bound);
}

} // namespace dspctltest
