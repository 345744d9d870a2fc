/*
 * Lists the ports that running simulators registered as files in one directory. ReadEntries opens
 * the directory without following a symlink and refuses it unless DirectoryIsTrusted passes. It
 * then reads each eligible file through openat with a bounded, non-blocking read and parses its
 * key=value lines into a Registration. It keeps only those whose pid is alive and whose path is an
 * absolute character device. Survivors are sorted by pid and file name and become CPortEntry
 * values marked as simulator ports. m_strWarning holds the reason a directory was refused and is
 * reset at the start of every ReadEntries.
 */
#include "comm/SimPortRegistry.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view kSuffix = ".port";

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Owns one descriptor and closes it on destruction unless Release handed it on; a negative value
// means none, so a failed open can be wrapped directly.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Leaves -1 behind so the destructor no longer closes it; used when fdopendir takes the
    // descriptor over.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// One parsed file. Keys absent from the file leave their field empty and pid 0, which ReadEntries
// drops; fileName only breaks ties when sorting.
struct Registration {
    std::string path;
    std::string name;
    std::string description;
    long pid = 0;
    std::string fileName;
};

// A missing file, a symlink (refused by O_NOFOLLOW) or anything that is not a regular file gives
// an empty string, which Parse turns into pid 0; bytes past kMaxFileBytes are never read.
std::string ReadBounded(int dirFd, const char* fileName) {
    // O_NONBLOCK: a FIFO planted under the name must not hang the listing.
    const FileDescriptor fd(
        openat(dirFd, fileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    std::string text(CSimPortRegistry::kMaxFileBytes, '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        const ssize_t n = ::read(fd.Get(), text.data() + used, text.size() - used);
        // EINTR retries; end of file or any other error ends the loop, keeping what was read so
        // far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    text.resize(used);
    return text;
}

// The whole text must be a decimal number from 1 to INT_MAX, so "12x", "0" and "-1" are refused; 0
// and negatives would make kill address process groups instead of one process.
bool ParsePid(std::string_view text, long& pid) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0 || value > INT_MAX)
        return false;
    pid = value;
    return true;
}

// Splits at each newline, drops one trailing carriage return and cuts each line at its first '=',
// so a value may itself contain '='. Lines without '=' and unknown keys are skipped, and a
// repeated key keeps its last value. A bad pid line such as "pid=12x" resets pid to 0 even after a
// good one.
Registration Parse(std::string_view text) {
    Registration reg;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        if (key == "path")
            reg.path = value;
        else if (key == "name")
            reg.name = value;
        else if (key == "description")
            reg.description = value;
        else if (key == "pid" && !ParsePid(value, reg.pid))
            reg.pid = 0;
    }
    return reg;
}

// Signal 0 only tests existence; any failure other than ESRCH, such as EPERM for another user's
// process, counts as alive.
bool ProcessAlive(long pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// The path must be absolute; stat follows symlinks, so a link to a character device passes.
bool IsCharacterDevice(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 &&
           S_ISCHR(st.st_mode);
}

} // namespace

std::filesystem::path CSimPortRegistry::DefaultDirectory() {
    if (const char* dir = std::getenv("DSPSIM_REGISTRY_DIR"); dir && *dir)
        return dir;
    // The runtime folder is used only when it exists; the dspsim folder beneath it may not exist,
    // which ReadEntries treats as no simulator having run.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        if (std::filesystem::is_directory(runtime, ec))
            return std::filesystem::path(runtime) / "dspsim";
    }
    return std::filesystem::path("/tmp") / ("dspsim-" + std::to_string(getuid()));
}

CSimPortRegistry::CSimPortRegistry(std::filesystem::path directory)
    : m_directory(std::move(directory)) {}

// Another user able to write here could offer any device under a friendly name.
bool CSimPortRegistry::DirectoryIsTrusted(int dirFd) {
    // The checks run on the open descriptor, so they judge the same directory that is then read.
    // The first failing check gives the reason, which is stored and printed, and the caller lists
    // nothing.
    struct stat st {};
    const char* reason = nullptr;
    if (fstat(dirFd, &st) != 0 || !S_ISDIR(st.st_mode))
        reason = "is not a directory";
    else if (st.st_uid != geteuid())
        reason = "belongs to another user";
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        reason = "is writable by other users";
    if (!reason)
        return true;
    m_strWarning = "Simulator port registry " + m_directory.string() + " " + reason +
                   "; its ports are not listed";
    std::fprintf(stderr, "%s\n", m_strWarning.c_str());
    return false;
}

std::vector<CPortEntry> CSimPortRegistry::ReadEntries() {
    // Cleared first so that GetWarning describes only this call.
    m_strWarning.clear();
    std::vector<CPortEntry> entries;

    // O_NOFOLLOW and O_DIRECTORY make a symlink or a non-directory fail here with ELOOP or
    // ENOTDIR, reported below.
    FileDescriptor dirFd(
        ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dirFd.Get() < 0) {
        if (errno == ENOENT)
            return entries; // no simulator has run
        const char* why = errno == ELOOP || errno == ENOTDIR ? "is a symlink or not a directory"
                                                             : std::strerror(errno);
        m_strWarning = "Simulator port registry " + m_directory.string() + " " + why +
                       "; its ports are not listed";
        std::fprintf(stderr, "%s\n", m_strWarning.c_str());
        return entries;
    }
    if (!DirectoryIsTrusted(dirFd.Get()))
        return entries;

    // fdopendir owns the descriptor from here on; keep our own for openat.
    const FileDescriptor readFd(dup(dirFd.Get()));
    if (readFd.Get() < 0)
        return entries;
    const std::unique_ptr<DIR, DirCloser> dir(fdopendir(dirFd.Release()));
    if (!dir)
        return entries;

    std::vector<Registration> found;
    while (const dirent* item = readdir(dir.get())) {
        const std::string_view name(item->d_name);
        // Only names with at least one character before ".port" and not starting with a dot are
        // read.
        if (name.size() <= kSuffix.size() || name.front() == '.' ||
            name.substr(name.size() - kSuffix.size()) != kSuffix)
            continue;
        // Opening relative to readFd resolves each file inside the directory that was checked, not
        // through the path again.
        Registration reg = Parse(ReadBounded(readFd.Get(), item->d_name));
        reg.fileName = name;
        // Missing or invalid pid (0), a dead process, or a path that is no character device drops
        // the entry.
        if (reg.pid == 0 || !ProcessAlive(reg.pid) || !IsCharacterDevice(reg.path))
            continue;
        found.push_back(std::move(reg));
    }
    // readdir order is unspecified, so sorting by pid and then file name keeps the list in the
    // same order across calls.
    std::sort(found.begin(), found.end(), [](const Registration& a, const Registration& b) {
        return std::tie(a.pid, a.fileName) < std::tie(b.pid, b.fileName);
    });
    for (auto& reg : found) {
        CPortEntry entry;
        // The path is copied before it is moved into the display name, so both fields hold it.
        entry.m_strDevicePath = reg.path;
        entry.m_strPortName = std::move(reg.name);
        entry.m_strDisplayName = std::move(reg.path);
        entry.m_strDescription = std::move(reg.description);
        entry.m_bSimulator = true;
        entries.push_back(std::move(entry));
    }
    return entries;
}
