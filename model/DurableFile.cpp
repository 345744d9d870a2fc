#include "model/DurableFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Linux gives up on a chain of links after 40 as well.
constexpr int kMaxLinkHops = 40;
constexpr int kTempNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as for any new file

std::string ErrnoText(int err) {
    std::array<char, 128> buffer{};
    const char* text = strerror_r(err, buffer.data(), buffer.size());
    return text ? text : "unknown error";
}

std::string Reason(const fs::path& path, const std::string& what, int err) {
    return path.string() + ": " + what + " (" + ErrnoText(err) + ")";
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    // Returns the error of close, 0 if none.
    int Close() {
        if (m_fd < 0)
            return 0;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The kernel's rule for links in shared folders (protected_symlinks): a link in a
// world-writable sticky folder such as /tmp is followed only when it is this user's own or its
// folder owner's. A save resolves links itself, so the rule is kept here; else a link another
// user planted would send the file wherever that user chose.
bool MayFollow(const fs::path& link, const struct stat& linkStat, std::string& error) {
    const fs::path folder = link.has_parent_path() ? link.parent_path() : fs::path(".");
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) {
        error = Reason(folder, "cannot check the folder of the link", errno);
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    if (linkStat.st_uid == ::geteuid() || !shared || linkStat.st_uid == dir.st_uid)
        return true;
    error = link.string() + ": a symbolic link of another user in the shared folder " +
            folder.string() + "; not followed";
    return false;
}

// The file a save must replace: the end of any chain of symbolic links. A dangling link names
// the file the save creates.
bool ResolveLinks(fs::path path, fs::path& target, std::string& error) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        if (!MayFollow(path, st, error))
            return false;
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            error = Reason(path, "cannot read the link", ec.value());
            return false;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    error = Reason(path, "too many levels of symbolic links", ELOOP);
    return false;
}

// A hidden name beside the target, unique per attempt. It carries the target's name where the
// folder allows a name that long, else only the random part.
std::string TempName(const std::string& name, long nameMax) {
    static thread_local std::mt19937_64 random{std::random_device{}() ^
                                               static_cast<unsigned long>(::getpid())};
    std::array<char, 17> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "%016llx",
                  static_cast<unsigned long long>(random()));
    const std::string withName = "." + name + "." + suffix.data() + ".tmp";
    if (static_cast<long>(withName.size()) <= nameMax)
        return withName;
    return std::string(".~") + suffix.data() + ".tmp";
}

// The longest file name the folder takes.
long NameMax(int dirFd) {
    constexpr long kUsualNameMax = 255;
    const long max = ::fpathconf(dirFd, _PC_NAME_MAX);
    return max > 0 ? max : kUsualNameMax;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FileResult WriteFileDurably(const fs::path& path, std::span<const std::uint8_t> bytes) {
    fs::path target;
    std::string error;
    if (!ResolveLinks(path, target, error))
        return {false, error};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        return {false, target.string() + ": not a file name"};

    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return {false, Reason(folder, "cannot open the folder", errno)};

    // The permission bits (and where allowed the owner) of the file being replaced.
    struct stat old {};
    const bool replacing = ::fstatat(dir.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return {false, target.string() + ": not a regular file"};

    std::string temp;
    Descriptor file;
    const long nameMax = NameMax(dir.Get());
    for (int attempt = 0; attempt < kTempNameAttempts && file.Get() < 0; ++attempt) {
        temp = TempName(name, nameMax);
        const int fd = ::openat(dir.Get(), temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST)
            return {false, Reason(folder / temp, "cannot create the temporary file", errno)};
        file.Reset(fd);
    }
    if (file.Get() < 0)
        return {false, Reason(folder, "cannot find a free temporary name", EEXIST)};

    const auto fail = [&](const std::string& what, int err) -> FileResult {
        file.Close();
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        return {false, Reason(target, what, err)};
    };

    if (replacing) {
        // Only root may give the file away; a failure here keeps this user as the owner.
        [[maybe_unused]] const int owned = ::fchown(file.Get(), old.st_uid, old.st_gid);
        if (::fchmod(file.Get(), old.st_mode & 07777) != 0)
            return fail("cannot keep the permissions", errno);
    }
    int err = 0;
    if (!WriteAll(file.Get(), bytes, err))
        return fail("cannot write", err);
    if (::fsync(file.Get()) != 0)
        return fail("cannot flush to disk", errno);
    if ((err = file.Close()) != 0)
        return fail("cannot write", err);
    if (::renameat(dir.Get(), temp.c_str(), dir.Get(), name.c_str()) != 0)
        return fail("cannot replace", errno);
    // The rename itself must reach the disk too. Some file systems cannot sync a folder.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return {false, Reason(folder, "saved, but the folder could not be flushed to disk", errno)};
    return {true, {}};
}

FileResult ResolveDurableTarget(const fs::path& path, fs::path& target) {
    std::string error;
    if (!ResolveLinks(path, target, error))
        return {false, error};
    return {true, {}};
}

FileResult CheckDurableTarget(const fs::path& path, fs::path& target) {
    std::string error;
    if (!ResolveLinks(path, target, error))
        return {false, error};
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {false, target.string() + (S_ISDIR(st.st_mode)
                                              ? ": is a folder, not a regular file"
                                              : ": not a regular file (a device, FIFO or socket)")};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (::stat(folder.c_str(), &st) != 0)
        return {false, Reason(folder, "no such folder", errno)};
    if (!S_ISDIR(st.st_mode))
        return {false, folder.string() + ": not a folder"};
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return {false, Reason(folder, "cannot create files in this folder", errno)};
    return {true, {}};
}

FileResult ReadRegularFile(const fs::path& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Non-blocking, so that a FIFO cannot hold the caller until a writer appears.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM)
            return {false, Reason(path, "permission denied", err)};
        if (err == ENOENT)
            return {false, Reason(path, "no such file", err)};
        return {false, Reason(path, "cannot open", err)};
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return {false, Reason(path, "cannot read", errno)};
    if (S_ISDIR(st.st_mode))
        return {false, path.string() + ": is a folder, not a regular file"};
    if (!S_ISREG(st.st_mode))
        return {false, path.string() + ": not a regular file"};
    const auto tooLarge = [&] {
        return FileResult{false, path.string() + ": too large (more than " +
                                     std::to_string(maxBytes) + " bytes)"};
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return tooLarge();

    // The file may grow while it is read: read one byte past the bound to notice.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes)
                return bytes.clear(), tooLarge();
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            bytes.clear();
            return {false, Reason(path, "cannot read", err)};
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes)
        return bytes.clear(), tooLarge();
    bytes.resize(used);
    return {true, {}};
}
