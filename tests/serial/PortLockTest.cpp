/*
 * Tests that CSerial refuses a port another process holds, whether through flock, TIOCEXCL or a
 * UUCP lock file in text or binary form, both for the current user and for an unprivileged child,
 * while locks left by dead processes never refuse. Holder forks a child that takes the port and
 * then blocks on a pipe until it is released. The fixture makes a temporary lock directory that
 * each CSerial is pointed at through SetLockDirectory. Lock file naming and the access remedy text
 * are covered as well.
 */
#include "comm/Serial/CSerial.h"
#include "comm/Serial/PortAccess.h"
#include "comm/Serial/PortLock.h"

#include "SerialTestSupport.h"
#include "UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace serialtest;
namespace fs = std::filesystem;

namespace {

using testsupport::DeadPid;

// A process that holds the port the way some other program would, without our code (except
// the row that plays a console killed while holding the port).
class Holder {
public:
    // hold runs in the child; it returns false when it could not take the port.
    explicit Holder(const std::function<bool()>& hold) {
        // ready carries the child's single 'y' or 'n' answer; release stays open in the parent and
        // is closed to let the child finish.
        int ready[2];
        int release[2];
        // On pipe failure m_pid stays -1 and Holding is false, so the test's ASSERT on Holding
        // fails.
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const char ok = hold() ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
            char c;
            // This read returns only when the parent closes its end of release and the child sees
            // end of file.
            n = ::read(release[0], &c, 1); // until the parent lets go
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char c = 0;
        // The constructor blocks here, so it returns only once the child has taken the port or
        // failed to.
        m_bHolding = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~Holder() { Release(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Holding() const { return m_bHolding; }
    pid_t Pid() const { return m_pid; }
    // SIGKILL leaves the child no chance to clean up, so any lock it took remains as one held by a
    // dead process.
    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    void Release() {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_bHolding = false;
};

// Forks until a child's pid, written as binary, begins with a byte that reads as a digit, and
// returns that child. It lives until the caller exits; 0 if no such pid came.
pid_t LiveChildWhoseFirstPidByteIsADigit() {
    // A digit appears in a pid's first byte about 10 times in 256, so 4096 tries are plenty.
    const pid_t parent = getpid();
    for (int tries = 0; tries < 4096; ++tries) {
        const pid_t child = fork();
        if (child < 0)
            return 0;
        // PR_SET_PDEATHSIG kills the child when the test process dies, so the paused child cannot
        // outlive it.
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // A parent gone before the line above sends no signal: the child would live on,
            // holding the test's output open.
            if (getppid() != parent)
                _exit(0);
            for (;;)
                ::pause();
        }
        // The byte at the lowest address is tested. On a little-endian machine that is the low
        // byte: a pid of 1073 (0x431) starts with 0x31, the digit '1'.
        const std::int32_t pid = child;
        if (std::isdigit(static_cast<unsigned char>(reinterpret_cast<const char*>(&pid)[0])))
            return child;
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return 0;
}

class PortLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Valid());
        std::string pattern = (fs::temp_directory_path() / "locks-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_lockDir = pattern;
        // The unprivileged child must be able to create and read lock files here.
        fs::permissions(m_lockDir, fs::perms::all); // like /var/lock, everyone may look
        // The unprivileged opener must be able to reach the line at all.
        ::chmod(m_pty.SlavePath().c_str(), 0666);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_lockDir, ec);
    }

    void WriteLock(const std::string& content) {
        // Binary mode writes the 4-byte pids of the binary cases exactly as given.
        std::ofstream(m_lockDir / UucpLockName(m_pty.SlavePath()), std::ios::binary) << content;
    }
    static std::string HdbPid(long pid) {
        char text[16];
        // A pid right-aligned in ten characters plus a newline; 1234 becomes six spaces, "1234"
        // and a newline, 11 characters in all.
        std::snprintf(text, sizeof text, "%10ld\n", pid);
        return text;
    }

    // Opens the line here (root, when the suite runs as root) and as a user without
    // privileges; returns both results.
    std::pair<LONG, LONG> OpenHereAndUnprivileged() {
        CSerial here;
        here.SetLockDirectory(m_lockDir);
        const LONG mine = here.Open(m_pty.SlavePath());
        here.Close();
        // The child can only return an int, so its result is mapped to 0, 1 or 2 and back; any
        // other code becomes ERROR_GEN_FAILURE, which fails every comparison.
        const int theirs = testsupport::RunUnprivileged([&] {
            CSerial port;
            port.SetLockDirectory(m_lockDir);
            const LONG r = port.Open(m_pty.SlavePath());
            return r == ERROR_SUCCESS ? 0 : r == ERROR_SHARING_VIOLATION ? 1 : 2;
        });
        const LONG other = theirs == 0   ? ERROR_SUCCESS
                           : theirs == 1 ? ERROR_SHARING_VIOLATION
                                         : ERROR_GEN_FAILURE;
        return {mine, other};
    }

    TraceCapture m_trace;
    PtyPair m_pty;
    fs::path m_lockDir;
};

TEST_F(PortLockTest, APortHeldByAnotherProgramIsRefusedForEveryUser) {
    const std::string path = m_pty.SlavePath();
    struct Case {
        const char* how;
        std::function<bool()> hold; // in the holding child
    };
    // Each hold runs in the Holder's child, so the file locks and the pid written into the lock
    // file belong to a live process other than the test.
    const Case cases[] = {
        {"exclusive flock",
         [&] {
             const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
             return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
         }},
        {"TIOCEXCL",
         [&] {
             const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
             return fd >= 0 && ioctl(fd, TIOCEXCL) == 0;
         }},
        {"UUCP lock file",
         [&] {
             WriteLock(HdbPid(getpid()));
             return true;
         }},
        {"binary UUCP lock file",
         [&] {
             const std::int32_t pid = getpid();
             WriteLock(std::string(reinterpret_cast<const char*>(&pid), sizeof pid));
             return true;
         }},
        {"binary UUCP lock whose first byte reads as a digit",
         [&] {
             // The lock names a live grandchild and not the holder itself; pid > 0 reports whether
             // such a child was found.
             const std::int32_t pid = LiveChildWhoseFirstPidByteIsADigit();
             WriteLock(std::string(reinterpret_cast<const char*>(&pid), sizeof pid));
             return pid > 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        {
            Holder holder(c.hold);
            ASSERT_TRUE(holder.Holding());
            const auto [here, unprivileged] = OpenHereAndUnprivileged();
            EXPECT_EQ(here, ERROR_SHARING_VIOLATION);
            EXPECT_EQ(unprivileged, ERROR_SHARING_VIOLATION);
        }
        // The pty keeps TIOCEXCL after its holder is gone; a hardware port would not.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        ioctl(fd, TIOCNXCL);
        ::close(fd);
        // Removes the lock file left by the lock-file cases, so both opens below must succeed and
        // the refusals are shown to have come from the holder.
        fs::remove(m_lockDir / UucpLockName(path));
        const auto [here, unprivileged] = OpenHereAndUnprivileged();
        EXPECT_EQ(here, ERROR_SUCCESS);
        EXPECT_EQ(unprivileged, ERROR_SUCCESS);
    }
    // Checked once after the loop: the trace has to name the path and say it is in use.
    EXPECT_TRUE(m_trace.Contains("CSerial::Open - Unable to open port (" + path + ": in use"));
}

TEST_F(PortLockTest, LocksOfDeadProcessesNeverRefuse) {
    const std::string path = m_pty.SlavePath();
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    // Each case leaves behind something that looks like a lock, and is then cleaned up after its
    // opens.
    const Case cases[] = {
        {"UUCP lock of a dead process", [&] { WriteLock(HdbPid(DeadPid())); }},
        {"UUCP lock without a pid", [&] { WriteLock("garbage\n"); }},
        {"console killed while holding the port",
         [&] {
             Holder console([&] {
                 static CSerial port; // never closed: the process dies holding it
                 return port.Open(path) == ERROR_SUCCESS;
             });
             ASSERT_TRUE(console.Holding());
             console.Kill();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        const auto [here, unprivileged] = OpenHereAndUnprivileged();
        EXPECT_EQ(here, ERROR_SUCCESS);
        EXPECT_EQ(unprivileged, ERROR_SUCCESS);
        fs::remove(m_lockDir / UucpLockName(path));
    }
}

TEST_F(PortLockTest, LockFileNamesFollowTheDeviceNode) {
    EXPECT_EQ(UucpLockName("/dev/ttyUSB0"), "LCK..ttyUSB0");
    // Below /dev, the remaining slashes of the node's path become underscores.
    EXPECT_EQ(UucpLockName("/dev/pts/7"), "LCK..pts_7");
    // A link (as under /dev/serial/by-id) names the node it points to.
    const fs::path link = m_lockDir / "usb-Adapter-if00";
    fs::create_symlink(m_pty.SlavePath(), link);
    EXPECT_EQ(UucpLockName(link.string()), UucpLockName(m_pty.SlavePath()));
}

TEST(PortAccess, RemedyNamesOnlyAGroupThatHasReadWriteAccess) {
    struct Case {
        const char* what;
        PortAccessFacts facts;
        const char* expected;
    };
    // The row names show what the fourth and fifth fields mean: not in the group (false, false),
    // added but not in this login (false, true), already in it (true, true). A group is named only
    // when it may read and write, is not root's group and would help.
    const Case cases[] = {
        {"group may read and write", {0020660, 20, "dialout", false, false, "ann"},
         "ask an administrator to add this user to the group 'dialout' (for example: sudo "
         "usermod -aG dialout ann), then log in again"},
        {"joined after logging in", {0020660, 20, "dialout", false, true, "ann"},
         "this user was added to the group 'dialout' after logging in; log out and in again"},
        {"group may only read", {0020640, 20, "dialout", false, false, "ann"},
         "only an administrator can grant access to this port"},
        {"owner only", {0020600, 20, "dialout", false, false, "ann"},
         "only an administrator can grant access to this port"},
        {"root's group", {0020660, 0, "root", false, false, "ann"},
         "only an administrator can grant access to this port"},
        {"already in the group", {0020660, 20, "dialout", true, true, "ann"},
         "only an administrator can grant access to this port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortAccessRemedy(c.facts), c.expected);
    }
}

TEST_F(PortLockTest, RefusedAccessTellsTheRealRemedy) {
    if (!testsupport::RunningAsRoot())
        GTEST_SKIP() << "needs root to give the line to another group";
    const group* dialout = getgrnam("dialout");
    // Without the named group, a fixed gid is used and the expected text becomes the administrator
    // message.
    const gid_t gid = dialout ? dialout->gr_gid : 20;
    struct Case {
        mode_t mode;
        std::string expected;
    };
    const Case cases[] = {
        {0660, dialout ? "to the group 'dialout'" : "only an administrator"},
        {0640, "only an administrator"},
        {0600, "only an administrator"},
    };
    ASSERT_EQ(::chown(m_pty.SlavePath().c_str(), 0, gid), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(m_pty.SlavePath().c_str(), c.mode), 0);
        // Exit codes name the failed check: 1 for the wrong open result, 2 for the remedy text and
        // 3 for the port's own error text.
        const int verdict = testsupport::RunUnprivileged([&] {
            CSerial port;
            if (port.Open(m_pty.SlavePath()) != ERROR_ACCESS_DENIED)
                return 1;
            if (PortAccessRemedy(m_pty.SlavePath()).find(c.expected) == std::string::npos)
                return 2;
            return port.GetLastErrorText().find(c.expected) == std::string::npos ? 3 : 0;
        });
        EXPECT_EQ(verdict, 0);
    }
}

} // namespace
