/*
 * Tests CSerial against a pseudo-terminal pair: each test opens the slave side through CSerial and
 * inspects or drives the line from the master side. The fixture builds a fresh TraceCapture,
 * PtyPair and CSerial for every test, in that member order, so the port is destroyed first while
 * the pty and the trace capture still exist. Results are checked three ways, because the class
 * reports a failure through its return value, through GetLastError and through a trace line.
 * Forked children report only through their exit status, since gtest assertions made in a child
 * never reach the parent.
 */
#include "comm/Serial/CSerial.h"

#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace serialtest;

namespace {

class CSerialTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs against a pty that could not
    // be created.
    void SetUp() override { ASSERT_TRUE(m_pty.Valid()); }

    // termios requests on a pty master act on the slave, i.e. on the port under test.
    termios LineSettings() const {
        termios tio{};
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; on failure the zeroed termios is returned and the caller's checks fail visibly.
        EXPECT_EQ(tcgetattr(m_pty.Master(), &tio), 0);
        return tio;
    }

    TraceCapture m_trace;
    PtyPair m_pty;
    CSerial m_port;
};

// Open is called without Setup, so this pins down the state Open itself leaves: every masked flag
// group must come out exactly as listed, and CLOCAL and CREAD must both be set.
TEST_F(CSerialTest, OpenPutsTheLineIntoRaw9600EightNoneOne) {
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    EXPECT_TRUE(m_port.IsOpen());
    const termios tio = LineSettings();
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(cfgetispeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // All three clear means no parity, one stop bit and no hardware flow control.
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP | INPCK), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

// Arguments for Setup, the expected return value, and the three line properties a pty keeps; for
// refused rows, the last three describe the unchanged line left by the row before.
struct LineCase {
    CSerial::EBaudrate baud;
    CSerial::EDataBits data;
    CSerial::EParity parity;
    CSerial::EStopBits stop;
    LONG result;
    speed_t speed;
    bool twoStopBits;
    bool parityCheck;
};

// A pseudo-terminal keeps speed, stop bits and input checking, but ignores character size and
// parity generation; those are what a real port would get besides.
TEST_F(CSerialTest, SetupAppliesLineSettingsOrRefusesUnsupportedOnes) {
    // The rows run in order against one open port, so each row's expectations depend on the one
    // above. Example: the EStop1_5 row asks for EBaud19200 but expects B9600, because Setup must
    // refuse it before touching the line that the fourth row set.
    const LineCase cases[] = {
        {CSerial::EBaud19200, CSerial::EData7, CSerial::EParEven, CSerial::EStop2, ERROR_SUCCESS,
         B19200, true, true},
        {CSerial::EBaud4800, CSerial::EData8, CSerial::EParOdd, CSerial::EStop1, ERROR_SUCCESS,
         B4800, false, true},
        {CSerial::EBaud115200, CSerial::EData8, CSerial::EParSpace, CSerial::EStop2, ERROR_SUCCESS,
         B115200, true, true},
        // The line of the processor, after the others changed everything.
        {CSerial::EBaud9600, CSerial::EData8, CSerial::EParNone, CSerial::EStop1, ERROR_SUCCESS,
         B9600, false, false},
        // Refused settings leave the line as it was (9600 8N1 from the row above).
        {static_cast<CSerial::EBaudrate>(12345), CSerial::EData8, CSerial::EParNone,
         CSerial::EStop1, ERROR_INVALID_PARAMETER, B9600, false, false},
        {CSerial::EBaud19200, CSerial::EData8, CSerial::EParNone, CSerial::EStop1_5,
         ERROR_INVALID_PARAMETER, B9600, false, false},
        {CSerial::EBaud19200, static_cast<CSerial::EDataBits>(9), CSerial::EParEven,
         CSerial::EStop2, ERROR_INVALID_PARAMETER, B9600, false, false},
    };
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.baud));
        EXPECT_EQ(m_port.Setup(c.baud, c.data, c.parity, c.stop), c.result);
        // The test expects Setup's result to become the last error on both paths, so even a
        // success leaves ERROR_SUCCESS there.
        EXPECT_EQ(m_port.GetLastError(), c.result);
        const termios tio = LineSettings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits);
        // INPCK is expected for every parity other than none, space parity included, and must be
        // cleared again when the fourth row selects EParNone.
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.parityCheck);
    }
}

// Each mode must set its own flags and clear the other mode's; because the rows share one port,
// the Off row also proves that IXON and IXOFF left by the software row are removed.
TEST_F(CSerialTest, HandshakingModesSetTheirFlowControlOnly) {
    struct Case {
        CSerial::EHandshake mode;
        tcflag_t cflag;
        tcflag_t iflag;
    };
    const Case cases[] = {
        {CSerial::EHandshakeHardware, CRTSCTS, 0},
        {CSerial::EHandshakeSoftware, 0, IXON | IXOFF},
        {CSerial::EHandshakeOff, 0, 0},
    };
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(m_port.SetupHandshaking(c.mode), ERROR_SUCCESS);
        const termios tio = LineSettings();
        EXPECT_EQ(tio.c_cflag & CRTSCTS, c.cflag);
        // IXANY is in the mask, so it must stay clear in every mode.
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY), c.iflag);
    }
    // Out-of-range enum values are refused with E_INVALIDARG, a different code from the
    // ERROR_INVALID_PARAMETER that Setup returns.
    EXPECT_EQ(m_port.SetupHandshaking(static_cast<CSerial::EHandshake>(7)), E_INVALIDARG);
    EXPECT_EQ(m_port.SetupReadTimeouts(static_cast<CSerial::EReadTimeout>(7)), E_INVALIDARG);
}

// The refused second Open must neither close nor disturb the descriptor already held; the write
// afterwards proves the port still sends, reading the bytes back on the master.
TEST_F(CSerialTest, SecondOpenOfTheSameObjectIsRefusedAndThePortKeepsWorking) {
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    EXPECT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(m_port.GetLastError(), ERROR_ALREADY_INITIALIZED);
    EXPECT_TRUE(m_trace.Contains("CSerial::Open - Port already opened"));
    ASSERT_TRUE(m_port.IsOpen());
    std::uint32_t written = 0;
    EXPECT_EQ(m_port.Write("\xA5ok", 3, &written, 100), ERROR_SUCCESS);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(m_pty.Receive(3), "\xA5ok");
}

TEST_F(CSerialTest, AnotherOpenerIsRefusedUntilThePortIsClosed) {
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);

    CSerial other;
    // A second CSerial object in the same process is refused as well, so the exclusivity is not
    // tracked per object.
    EXPECT_EQ(other.Open(m_pty.SlavePath()), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(m_trace.Contains("CSerial::Open - Unable to open port"));

    // Another process is refused the same way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CSerial inChild;
        // _exit skips atexit handlers and stdio flushing, so the copy of the test process cannot
        // emit gtest output or run the parent's cleanup.
        _exit(inChild.Open(m_pty.SlavePath()) == ERROR_SHARING_VIOLATION ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The holder was not disturbed, and closing hands the port on.
    EXPECT_EQ(m_port.Write("x", 1, nullptr, 100), ERROR_SUCCESS);
    EXPECT_EQ(m_pty.Receive(1), "x");
    EXPECT_EQ(m_port.Close(), ERROR_SUCCESS);
    // After Close, the object refused earlier opens the same path. This shows Close released
    // whatever refused it; the write above also shows a null count pointer is accepted.
    EXPECT_EQ(other.Open(m_pty.SlavePath()), ERROR_SUCCESS);
}

// Each case uses a fresh local CSerial, so no state carries over between paths; /dev/null opens
// but is no terminal, and both failures must name the path in the error text.
TEST_F(CSerialTest, OpenFailuresLeaveThePortClosed) {
    struct Case {
        std::string path;
        LONG result;
    };
    const Case cases[] = {
        {"/dev/no-such-serial-port", ERROR_FILE_NOT_FOUND},
        {"/dev/null", ERROR_INVALID_HANDLE}, // opens, but is no terminal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CSerial port;
        EXPECT_EQ(port.Open(c.path), c.result);
        EXPECT_EQ(port.GetLastError(), c.result);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.GetLastErrorText().find(c.path), std::string::npos);
    }
}

TEST_F(CSerialTest, CloseGivesThePortBackWithTheSettingsItHad) {
    // The line is given non-default settings through the master before the port is opened, so
    // Close must restore what it found rather than some fixed default.
    termios before = LineSettings();
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST;
    before.c_iflag |= ICRNL;
    ASSERT_EQ(tcsetattr(m_pty.Master(), TCSANOW, &before), 0);

    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    // Confirms that Open really changed the line; otherwise matching settings after Close would
    // prove nothing.
    EXPECT_EQ(LineSettings().c_lflag & ICANON, 0u) << "raw while open";
    ASSERT_EQ(m_port.Close(), ERROR_SUCCESS);

    const termios after = LineSettings();
    EXPECT_EQ(cfgetospeed(&after), B38400);
    // Whole flag words are compared here, not masked groups, so any bit Close fails to restore
    // shows up.
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

// A child in a session of its own, whose controlling terminal is the pseudo-terminal: the
// terminal a user would run dspctl in.
TEST_F(CSerialTest, TheTerminalTheProgramRunsInIsNoPort) {
    // Created before the fork, so the child has a terminal that is not its controlling one. Exit
    // codes name the failed step: 10 and 11 for setting up the session, 20 and 21 for an open that
    // succeeded, 22 for the wrong message, 23 for changed settings and 30 for a refused ordinary
    // pty.
    PtyPair other;
    ASSERT_TRUE(other.Valid());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setsid() < 0)
            _exit(10);
        const int terminal = ::open(m_pty.SlavePath().c_str(), O_RDWR); // becomes controlling
        if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0)
            _exit(11);
        termios mine{};
        // Taken before the open attempts, so exit 23 can show that refused opens left the user's
        // terminal exactly as it was.
        tcgetattr(terminal, &mine);
        // In the child, both the slave path and /dev/tty name the controlling terminal, and each
        // must be refused with the same explanation.
        for (const std::string& path : {m_pty.SlavePath(), std::string("/dev/tty")}) {
            CSerial port;
            if (port.Open(path) == ERROR_SUCCESS)
                _exit(path == "/dev/tty" ? 21 : 20);
            if (port.GetLastErrorText().find("the terminal this program runs in") ==
                std::string::npos)
                _exit(22);
        }
        termios now{};
        tcgetattr(terminal, &now);
        if (now.c_lflag != mine.c_lflag || cfgetospeed(&now) != cfgetospeed(&mine))
            _exit(23);
        // Any other terminal is still a port.
        CSerial port;
        _exit(port.Open(other.SlavePath()) == ERROR_SUCCESS ? 0 : 30);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CSerialTest, OperationsOnAClosedPortFailWithInvalidHandle) {
    char buffer[8] = {};
    struct Case {
        const char* trace;
        std::function<LONG(CSerial&, std::uint32_t&)> call;
        // 77 is a sentinel: the configuration calls leave the caller's count untouched, while
        // Write and Read must set it to 0 even when they fail.
        std::uint32_t count = 77; // what the count holds afterwards
    };
    const Case cases[] = {
        {"CSerial::Setup - Device is not opened",
         [](CSerial& p, std::uint32_t&) { return p.Setup(); }},
        {"CSerial::SetMask - Device is not opened",
         [](CSerial& p, std::uint32_t&) { return p.SetMask(0x1FF); }},
        {"CSerial::SetupHandshaking - Device is not opened",
         [](CSerial& p, std::uint32_t&) { return p.SetupHandshaking(CSerial::EHandshakeOff); }},
        {"CSerial::SetupReadTimeouts - Device is not opened",
         [](CSerial& p, std::uint32_t&) {
             return p.SetupReadTimeouts(CSerial::EReadTimeoutNonblocking);
         }},
        {"CSerial::Write - Device is not opened",
         [&](CSerial& p, std::uint32_t& n) { return p.Write(buffer, 3, &n, 100); }, 0},
        {"CSerial::Read - Device is not opened",
         [&](CSerial& p, std::uint32_t& n) { return p.Read(buffer, sizeof buffer, &n, 40); }, 0},
    };
    // Never opened, and opened then closed.
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    // The same table then runs on a never-opened object and on m_port after Open and Close, and
    // both must behave alike.
    ASSERT_EQ(m_port.Close(), ERROR_SUCCESS);
    CSerial neverOpened;
    for (CSerial* port : {&neverOpened, &m_port}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.trace);
            std::uint32_t count = 77;
            EXPECT_EQ(c.call(*port, count), ERROR_INVALID_HANDLE);
            EXPECT_EQ(port->GetLastError(), ERROR_INVALID_HANDLE);
            EXPECT_EQ(count, c.count);
            // m_trace collects lines from both objects, and Contains only proves that the line
            // appeared at least once.
            EXPECT_TRUE(m_trace.Contains(c.trace));
        }
    }
    // Closing an already closed port still returns success, but leaves a trace line.
    EXPECT_EQ(m_port.Close(), ERROR_SUCCESS);
    EXPECT_TRUE(m_trace.Contains("CSerial::Close - Method called when device is not open"));
}

TEST_F(CSerialTest, ReadWithNothingThereReturnsAtOnceWithNoBytes) {
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    char buffer[100];
    std::uint32_t count = 99;
    // With the default read timeouts, Read returns at once with ERROR_SUCCESS and overwrites the
    // 99 with 0.
    EXPECT_EQ(m_port.Read(buffer, sizeof buffer, &count, 40), ERROR_SUCCESS);
    EXPECT_EQ(count, 0u);
}

TEST_F(CSerialTest, BlockingReadReportsWhatArrivedWhenItTimesOut) {
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    // In blocking mode, Read waits up to its timeout for the full count. Five of five bytes
    // succeed; later three of five arrive, and after 50 ms Read returns ERROR_TIMEOUT with count 3
    // and those bytes in the buffer.
    ASSERT_EQ(m_port.SetupReadTimeouts(CSerial::EReadTimeoutBlocking), ERROR_SUCCESS);
    char buffer[8] = {};
    std::uint32_t count = 0;

    ASSERT_TRUE(m_pty.Send("abcde"));
    EXPECT_EQ(m_port.Read(buffer, 5, &count, kPatienceMs), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer, count), "abcde");

    ASSERT_TRUE(m_pty.Send("xyz"));
    EXPECT_EQ(m_port.Read(buffer, 5, &count, 50), ERROR_TIMEOUT);
    EXPECT_EQ(m_port.GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(std::string(buffer, count), "xyz");
}

TEST_F(CSerialTest, WriteThatCannotFinishInTimeReportsHowMuchWentOut) {
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    // Far more than a pseudo-terminal buffers while nobody reads the other side.
    const std::string big(1 << 20, 'Z');
    std::uint32_t written = 0;
    // Nothing reads the master during the write, so the pty buffer fills and Write must stop at
    // 100 ms, reporting a count strictly between 0 and 1 MiB.
    EXPECT_EQ(m_port.Write(big.data(), big.size(), &written, 100), ERROR_TIMEOUT);
    EXPECT_EQ(m_port.GetLastError(), ERROR_TIMEOUT);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, big.size());
    EXPECT_EQ(m_pty.Receive(written).size(), written);
    // Reading exactly the reported count and then draining must find nothing more, so the count
    // matches the bytes that really left.
    EXPECT_EQ(m_pty.Drain(), 0u) << "more went out than was reported";
}

TEST_F(CSerialTest, ReopenAfterCloseWorks) {
    // Three rounds of Open, Write and Close on the same object and path; each round must start
    // from a fully released port.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS) << round;
        ASSERT_EQ(m_port.Write("r", 1, nullptr, 100), ERROR_SUCCESS);
        EXPECT_EQ(m_pty.Receive(1), "r");
        ASSERT_EQ(m_port.Close(), ERROR_SUCCESS);
        EXPECT_FALSE(m_port.IsOpen());
    }
}

} // namespace

namespace {

// Installing an empty handler, instead of leaving SIGUSR1 at its default action, which ends the
// process, lets the signal interrupt the wait without killing the test.
void IgnoreSignal(int) {}

// A transfer that cannot finish, hit by a signal every 30 ms, still ends at its own deadline.
TEST_F(CSerialTest, SignalsDoNotRestartTheWait) {
    // A zero-initialised sigaction has an empty mask and no flags.
    struct sigaction action {};
    action.sa_handler = IgnoreSignal; // no SA_RESTART: poll returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);

    const std::string big(1 << 20, 'Z');
    char buffer[8];
    struct Case {
        const char* what;
        std::function<LONG()> transfer;
    };
    const Case cases[] = {
        {"write", [&] { return m_port.Write(big.data(), big.size(), nullptr, 100); }},
        {"blocking read",
         [&] {
             // Nothing is ever sent to the master, so this read can only end at its 100 ms
             // deadline.
             m_port.SetupReadTimeouts(CSerial::EReadTimeoutBlocking);
             return m_port.Read(buffer, sizeof buffer, nullptr, 100);
         }},
    };
    constexpr int kMaxSignals = 200; // 6 s of signals: far more than a 100 ms wait may see
    // At one signal per 30 ms, a wait that restarted its 100 ms timeout after each signal would
    // never reach its deadline. It would end only when the interrupter stops at kMaxSignals, so
    // reaching the cap exposes a restart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> done{false};
        std::atomic<int> sent{0};
        // pthread_kill aims at the thread running the transfer, so the interruption lands in that
        // thread's wait and not in the interrupter.
        const pthread_t caller = pthread_self();
        std::thread interrupter([&] {
            while (!done && sent < kMaxSignals) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                if (!done) {
                    pthread_kill(caller, SIGUSR1);
                    ++sent;
                }
            }
        });
        const LONG result = c.transfer();
        done = true;
        interrupter.join();
        EXPECT_EQ(result, ERROR_TIMEOUT);
        EXPECT_LT(sent.load(), kMaxSignals) << "the wait started over after every signal";
    }
    // Restores the previous SIGUSR1 disposition so later tests run with the handler they had.
    sigaction(SIGUSR1, &previous, nullptr);
}

// The other end gone: reads and writes fail instead of reporting an empty line, and a window
// that keeps ticking gets one trace line, not one per tick.
TEST_F(CSerialTest, AfterAHangUpTransfersFailWithOneTraceLine) {
    // Once the master is closed, every read and write must return ERROR_DEVICE_NOT_CONNECTED and
    // zero its count; ten rounds of both may add only one trace line, and Close clears the hung-up
    // state.
    ASSERT_EQ(m_port.Open(m_pty.SlavePath()), ERROR_SUCCESS);
    m_pty.CloseMaster();
    // Counted after CloseMaster and before the first transfer, so the single expected line must
    // come from the transfers.
    const std::size_t linesBefore = m_trace.Lines().size();
    char buffer[100];
    for (int tick = 0; tick < 10; ++tick) {
        std::uint32_t count = 99;
        EXPECT_EQ(m_port.Read(buffer, sizeof buffer, &count, 40), ERROR_DEVICE_NOT_CONNECTED);
        EXPECT_EQ(count, 0u);
        std::uint32_t written = 99;
        EXPECT_EQ(m_port.Write("\xFF", 1, &written, 100), ERROR_DEVICE_NOT_CONNECTED);
        EXPECT_EQ(written, 0u);
    }
    EXPECT_TRUE(m_port.IsHungUp());
    EXPECT_EQ(m_trace.Lines().size(), linesBefore + 1);
    EXPECT_NE(m_port.GetLastErrorText().find("hung up"), std::string::npos);
    EXPECT_EQ(m_port.Close(), ERROR_SUCCESS);
    EXPECT_FALSE(m_port.IsHungUp());
}

} // namespace
