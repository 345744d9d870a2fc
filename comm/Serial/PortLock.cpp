#include "comm/Serial/PortLock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Unix98 pseudo-terminal slaves use majors 136 to 143.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;
// HDB lock files hold the pid as ten characters and a newline; old ones a binary int.
constexpr std::size_t kMaxLockFileBytes = 64;

std::string LockNameFor(const std::string& path) {
    std::string name = path;
    if (name.rfind("/dev/", 0) == 0)
        name.erase(0, 5);
    else
        name = fs::path(name).filename().string();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "LCK.." + name;
}

std::vector<std::string> LockNames(const std::string& device) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path canonical = fs::canonical(device, ec);
    if (!ec)
        names.push_back(LockNameFor(canonical.string()));
    const std::string given = LockNameFor(device);
    if (names.empty() || names.front() != given)
        names.push_back(given);
    return names;
}

// The pid in a lock file, 0 when there is no readable pid. The folder is writable by everyone
// on many systems: whatever is planted there is read without blocking and within a bound.
long ReadLockPid(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st {};
    std::array<char, kMaxLockFileBytes> text{};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::read(fd, text.data(), text.size() - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    const auto bytes = static_cast<std::size_t>(n);
    // A binary pid may begin with a byte that reads as a digit; its high byte is always zero.
    const bool ascii = std::all_of(text.data(), text.data() + bytes, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isspace(u) || std::isdigit(u);
    });
    if (!ascii && bytes == sizeof(std::int32_t)) {
        std::int32_t pid = 0;
        std::copy_n(text.data(), sizeof pid, reinterpret_cast<char*>(&pid));
        return pid;
    }
    char* end = nullptr;
    const long pid = std::strtol(text.data(), &end, 10);
    return end != text.data() ? pid : 0;
}

bool ProcessAlive(long pid) {
    // EPERM: it lives, under another user.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

std::string UucpLockName(const std::string& devicePath) {
    return LockNames(devicePath).front();
}

bool IsPseudoTerminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= kPtySlaveMajorFirst && m <= kPtySlaveMajorLast;
}

LONG ClaimPort(int fd, const std::string& device, const std::string& lockDirectory,
               std::string& detail) {
    detail.clear();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        detail = device + ": in use by another program (it holds a lock on the port)";
        return err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErrnoToSerialError(err);
    }
    // Only root gets this far past another holder's exclusive flag.
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        ::flock(fd, LOCK_UN);
        detail = device + ": in use by another program (opened for exclusive use)";
        return ERROR_SHARING_VIOLATION;
    }
    for (const std::string& name : LockNames(device)) {
        const fs::path file = fs::path(lockDirectory) / name;
        const long pid = ReadLockPid(file);
        if (pid != ::getpid() && ProcessAlive(pid)) {
            ::flock(fd, LOCK_UN);
            detail = device + ": in use by another program (process " + std::to_string(pid) +
                     ", lock file " + file.string() + ")";
            return ERROR_SHARING_VIOLATION;
        }
    }
    return ERROR_SUCCESS;
}
