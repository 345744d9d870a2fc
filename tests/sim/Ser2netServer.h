/*
 * Helpers for running a real ser2net and openssl from a test. FindProgram searches fixed system
 * folders, FreePort asks the kernel for an unused loopback port, Accepts probes a port, and
 * RunQuietly runs a command with its output discarded; MakeCertificate uses RunQuietly for
 * openssl. Ser2net writes one configuration entry per accepter, all on the same device, and starts
 * the process. It then waits for every port to accept; Ready reports the outcome, and Kill or the
 * destructor ends the process.
 */
#pragma once

// A real ser2net in front of a simulator's pseudo-terminal on localhost, started with a
// generated configuration on free ports, and openssl for certificates made at test time.

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nettest {

// Returns an empty string when none of the folders holds an executable of that name.
inline std::string FindProgram(const std::string& name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// A port nobody listens on right now.
inline int FreePort() {
    // Binding to port 0 makes the kernel choose a port, which getsockname reads back. The socket
    // is closed before returning, and the result is 0 if bind or getsockname failed.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

inline bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The child sends its stdout and stderr to /dev/null and execs args[0] as a path. It exits with
// 127 when exec fails, and -1 is returned when the child did not exit normally.
inline int RunQuietly(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A self-signed certificate for `name` (DNS name or IP address) with its key.
inline bool MakeCertificate(const std::string& openssl, const std::filesystem::path& dir,
                            const std::string& base, const std::string& name, bool ip) {
    // The name appears both as the subject CN and as a subjectAltName of type IP or DNS. The key
    // is written unencrypted (-nodes) as base.key, the certificate as base.crt, valid for two
    // days.
    const std::string san = (ip ? "subjectAltName=IP:" : "subjectAltName=DNS:") + name;
    return RunQuietly({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                       "-subj", "/CN=" + name, "-addext", san, "-keyout",
                       (dir / (base + ".key")).string(), "-out",
                       (dir / (base + ".crt")).string()}) == 0;
}

// One ser2net process serving one line on several accepters.
class Ser2net {
public:
    struct Accepter {
        std::string gensio; // e.g. "telnet(rfc2217),tcp" or "ssl(key=…,cert=…),tcp"
        int port = 0;
    };

    Ser2net(const std::string& program, const std::filesystem::path& dir,
            const std::string& device, const std::vector<Accepter>& accepters) {
        const auto config = dir / "ser2net.yaml";
        {
            std::ofstream out(config);
            int n = 0;
            for (const auto& a : accepters) {
                out << "connection: &line" << n++ << "\n"
                    << "  accepter: " << a.gensio << ",127.0.0.1," << a.port << "\n"
                    << "  connector: serialdev," << device << ",9600n81,local\n";
            }
        }
        const std::string pidFile = (dir / "ser2net.pid").string();
        const std::string log = (dir / "ser2net.log").string();
        // The child's stdout and stderr go to ser2net.log in dir, and ser2net's pid file is
        // written there too; exit code 127 marks a failed exec.
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::execl(program.c_str(), program.c_str(), "-n", "-u", "-P", pidFile.c_str(), "-c",
                    config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // One 20-second deadline covers all accepters, each polled every 20 ms, so Ready is true
        // only if every port accepted before it passed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (const auto& a : accepters) {
            while (!Accepts(a.port) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_bReady = std::chrono::steady_clock::now() < end;
    }
    ~Ser2net() { Kill(); }
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    bool Ready() const { return m_bReady; }
    // Waits until ser2net holds no descriptor on path: it closes the line a moment after its
    // client went, and a reader beside it would lose replies to it.
    bool WaitUntilLineClosed(const std::string& path, std::chrono::milliseconds bound) const {
        // Polls /proc/<pid>/fd every 20 ms, comparing each descriptor's link target with path. If
        // that folder cannot be read, no entries are seen and the line counts as closed.
        const auto end = std::chrono::steady_clock::now() + bound;
        const std::filesystem::path fds = "/proc/" + std::to_string(m_pid) + "/fd";
        for (;;) {
            bool holds = false;
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(fds, ec))
                holds = holds || std::filesystem::read_symlink(e.path(), ec) == path;
            if (!holds)
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // m_pid is set to -1 after the kill and reap, so the destructor does nothing after an explicit
    // Kill, and nothing when fork failed.
    void Kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_bReady = false;
};

} // namespace nettest
