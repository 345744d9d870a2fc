/*
 * Keeps a journal of runs as one JSON line per entry, in a folder created with mode 0700. Append
 * fills in time, user and host, takes an exclusive flock on journal.jsonl, rotates the generations
 * when the line would pass the size limit, and writes the line in one appending write followed by
 * fsync. ReadAll reads the generations oldest first and drops torn or rejected lines. Every open
 * refuses symbolic links and anything but a regular file.
 */
#include "journal/CJournal.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reading a file stops once 64 MiB have been collected, so the cap can be passed by at most one 64
// KiB buffer and the rest of the file is left unread.
constexpr std::size_t kMaxReadBytes = 64 * 1024 * 1024;

// Closes on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Creates the folder (and missing parents) for this user only.
bool MakeFolder(const fs::path& folder, std::string& error) {
    // Walks the path one component at a time. A part that already exists is accepted whatever it
    // is; a file in the way shows up later, when OpenFolder fails.
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Errno("cannot create " + built.string());
            return false;
        }
    }
    return true;
}

// The folder itself must not be a symbolic link someone put there. errno says why not.
int OpenFolder(const fs::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved because building the message may change it, and callers read it
        // afterwards to tell why the open failed.
        const int err = errno;
        error = Errno("cannot open " + folder.string());
        errno = err;
    }
    return fd;
}

// Non-blocking so that a FIFO put in its place cannot hang the window; only a regular file is
// taken. On failure errno says why: ELOOP for a link, EINVAL for anything but a regular file.
int OpenJournalFile(int dirFd, const std::string& name, int flags, std::string& error) {
    const int fd = ::openat(dirFd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int err = errno;
        error = Errno("cannot open " + name);
        errno = err;
        return -1;
    }
    struct stat st {};
    // Checked on the open descriptor, so the file's type cannot change between this check and its
    // use.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = name + " is not a regular file";
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Left-pads with zeros: Padded(7, 2) gives 07 and Padded(45, 3) gives 045, while a number longer
// than width is kept whole.
std::string Padded(int value, std::size_t width) {
    std::string text = std::to_string(value);
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

std::string FileName(int generation) {
    return generation == 0 ? "journal.jsonl" : "journal." + std::to_string(generation) + ".jsonl";
}

bool WriteAll(int fd, const std::string& bytes) {
    // One write() for the whole line: O_APPEND puts it after every other writer's lines.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    return n == static_cast<ssize_t>(bytes.size());
}

} // namespace

fs::path CJournal::DefaultFolder() {
    // Each variable is used only when it holds an absolute path; without any home directory, /tmp
    // becomes the base.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return fs::path(state) / "dspconsole";
    const char* home = std::getenv("HOME");
    std::string dir = home != nullptr && home[0] == '/' ? home : std::string();
    if (dir.empty()) {
        if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr)
            dir = pw->pw_dir;
    }
    return fs::path(dir.empty() ? "/tmp" : dir) / ".local" / "state" / "dspconsole";
}

CJournal::CJournal(fs::path folder, std::size_t limit)
    : m_folder(std::move(folder)), m_limit(limit) {}

fs::path CJournal::FilePath(int generation) const {
    return m_folder / FileName(generation);
}

std::string CJournal::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // The milliseconds since the epoch modulo 1000 give the fraction of the second: 3 ms is
    // written as .003, completing an ISO 8601 time in UTC.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    return Padded(tm.tm_year + 1900, 4) + '-' + Padded(tm.tm_mon + 1, 2) + '-' +
           Padded(tm.tm_mday, 2) + 'T' + Padded(tm.tm_hour, 2) + ':' + Padded(tm.tm_min, 2) + ':' +
           Padded(tm.tm_sec, 2) + '.' + Padded(static_cast<int>(ms), 3) + 'Z';
}

std::string CJournal::UserName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr)
        return pw->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : std::to_string(::geteuid());
}

std::string CJournal::HostName() {
    // One byte is held back so the name stays terminated even if gethostname truncates it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

bool CJournal::Append(JournalEntry entry, std::string& error) const {
    if (entry.time.empty())
        entry.time = Now();
    if (entry.user.empty())
        entry.user = UserName();
    if (entry.host.empty())
        entry.host = HostName();
    std::string line = entry.ToJson() + '\n';

    if (!MakeFolder(m_folder, error))
        return false;
    const Fd dir(OpenFolder(m_folder, error));
    if (dir.Get() < 0)
        return false;
    constexpr int kFlags = O_RDWR | O_APPEND | O_CREAT;
    Fd file(OpenJournalFile(dir.Get(), FileName(0), kFlags, error));
    if (file.Get() < 0)
        return false;
    // The lock keeps the console and dspctl from rotating the same file twice.
    if (::flock(file.Get(), LOCK_EX) != 0) {
        error = Errno("cannot lock the journal");
        return false;
    }
    // Loops until the locked descriptor is the file named journal.jsonl and the line fits. A pass
    // that fails either reopens after another writer's rotation, or rotates itself and reopens the
    // new, empty file.
    for (;;) {
        // Another writer may have rotated the file between our open and our lock.
        struct stat opened {}, named {};
        if (::fstat(file.Get(), &opened) != 0) {
            error = Errno("cannot read the journal's size");
            return false;
        }
        if (::fstatat(dir.Get(), FileName(0).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
            // An empty file takes any line, so an entry longer than the limit is still written.
            // With a limit of 1000, a 950-byte file and a 60-byte line give 1010, and the file
            // rotates.
            if (opened.st_size == 0 || static_cast<std::size_t>(opened.st_size) + line.size() <=
                                           m_limit)
                break;
            // Renames from the top down, moving journal.(kKeep-1) onto journal.kKeep first, so no
            // generation is overwritten before it has moved; the previous journal.kKeep is
            // replaced and lost.
            for (int g = kKeep; g > 0; --g)
                ::renameat(dir.Get(), FileName(g - 1).c_str(), dir.Get(), FileName(g).c_str());
        }
        file.Reset(OpenJournalFile(dir.Get(), FileName(0), kFlags, error));
        if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX) != 0) {
            // error is already set when the open failed; only a failed lock still needs a message
            // here.
            if (error.empty())
                error = Errno("cannot lock the journal");
            return false;
        }
    }
    // A line torn by a crash before this one gets its end, so that this line stays readable.
    struct stat st {};
    char last = '\n';
    // If the last byte cannot be read, it is taken as a newline and nothing is inserted.
    if (::fstat(file.Get(), &st) == 0 && st.st_size > 0 &&
        ::pread(file.Get(), &last, 1, st.st_size - 1) != 1)
        last = '\n';
    if (last != '\n')
        line.insert(line.begin(), '\n');
    if (!WriteAll(file.Get(), line)) {
        error = Errno("cannot write the journal");
        return false;
    }
    // Flushed to disk so that a recorded run survives a crash right after Append returns.
    if (::fsync(file.Get()) != 0) {
        error = Errno("cannot sync the journal");
        return false;
    }
    return true;
}

std::vector<JournalEntry> CJournal::ReadAll() const {
    std::vector<JournalEntry> entries;
    std::string error;
    ReadAll(entries, error);
    return entries;
}

bool CJournal::ReadAll(std::vector<JournalEntry>& entries, std::string& error) const {
    entries.clear();
    const Fd dir(OpenFolder(m_folder, error));
    if (dir.Get() < 0) {
        const int err = errno;
        // No folder means nothing was ever recorded: the result is an empty journal and success,
        // with the message OpenFolder set cleared.
        if (err == ENOENT)
            return error.clear(), true;
        error = m_folder.string() + (err == ELOOP || err == ENOTDIR
                                         ? ": not a folder (a symbolic link or a file)"
                                         : ": " + std::string(std::strerror(err)));
        return false;
    }
    bool whole = true;
    // Runs from journal.kKeep down to journal.jsonl: higher generations are older, so entries come
    // out oldest first.
    for (int g = kKeep; g >= 0; --g) {
        std::string openError;
        const Fd file(OpenJournalFile(dir.Get(), FileName(g), O_RDONLY, openError));
        if (file.Get() < 0) {
            const int err = errno;
            // The reader goes on with the other files; the refusal is reported at the end.
            if (err != ENOENT && whole) {
                whole = false;
                error = FilePath(g).string() +
                        (err == ELOOP    ? ": a symbolic link, not the journal; not read"
                         : err == EINVAL ? ": not a regular file; not read"
                                         : ": " + std::string(std::strerror(err)));
            }
            continue;
        }
        std::string bytes;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(file.Get(), buffer, sizeof buffer)) > 0 && bytes.size() < kMaxReadBytes)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (n < 0 && whole) {
            whole = false;
            error = Errno("cannot read " + FilePath(g).string());
        }
        std::size_t start = 0;
        // A last line without its newline was torn by a crash: left out.
        for (std::size_t end = bytes.find('\n'); end != std::string::npos;
             start = end + 1, end = bytes.find('\n', start)) {
            // Lines that JournalEntry::FromJson rejects are skipped without making the read count
            // as partial.
            if (auto e = JournalEntry::FromJson(bytes.substr(start, end - start)))
                entries.push_back(std::move(*e));
        }
    }
    // Returns false when any generation was refused or failed to read, though the entries from the
    // others are still returned.
    if (whole)
        error.clear();
    return whole;
}
