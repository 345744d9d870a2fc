/*
 * Tests CSerialWnd, a port that posts notifications about line events to a window, stood in for
 * here by NotificationRecorder. Every test starts with the port open on the pty slave, default
 * line settings, handshaking off and the mask EV_ALL. Tests feed bytes from the master and check
 * that a notification arrives, that it carries the lParam given to Open, and that the listener
 * does not post again while bytes wait unread. Events and Errors split wParam into its low and
 * high 16 bits.
 */
#include "comm/Serial/CSerialWnd.h"
#include "comm/Serial/SerialEvents.h"

#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using namespace serialtest;

namespace {

// Passed to Open; every notification must return it unchanged in lParam.
constexpr std::intptr_t kLParam = 42;

std::uint32_t Events(const Notification& note) {
    // Example: a wParam of 0x00080001 gives events 0x0001 and errors 0x0008.
    return note.wParam & 0xFFFF;
}
std::uint32_t Errors(const Notification& note) {
    return note.wParam >> 16;
}

class CSerialWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Valid());
        ASSERT_EQ(m_port.Open(m_pty.SlavePath(), &m_window, 0, kLParam), ERROR_SUCCESS);
        ASSERT_EQ(m_port.Setup(), ERROR_SUCCESS);
        ASSERT_EQ(m_port.SetupHandshaking(CSerial::EHandshakeOff), ERROR_SUCCESS);
        ASSERT_EQ(m_port.SetMask(EV_ALL), ERROR_SUCCESS);
    }

    // What the window does on a data notification: read in pieces of 100 until none is left.
    std::string ReadAll() {
        // The loop ends at the first read that returns no bytes, which under the default
        // non-blocking timeouts means the input is empty.
        std::string got;
        char buffer[100];
        std::uint32_t count = 0;
        do {
            EXPECT_EQ(m_port.Read(buffer, sizeof buffer, &count, 40), ERROR_SUCCESS);
            got.append(buffer, count);
        } while (count > 0);
        return got;
    }

    // Waits for a data notification and reads what it announced.
    std::string ReceiveNotified() {
        const auto note = m_window.Next();
        // Returns a marker string instead of failing, so a caller such as the burst test can end
        // its loop.
        if (!note)
            return "<no notification>";
        EXPECT_NE(Events(*note) & EV_RXCHAR, 0u);
        EXPECT_EQ(note->lParam, kLParam);
        return ReadAll();
    }

    TraceCapture m_trace;
    PtyPair m_pty;
    NotificationRecorder m_window;
    CSerialWnd m_port;
};

TEST_F(CSerialWndTest, ArrivingBytesAreNotifiedAndReadable) {
    EXPECT_TRUE(m_port.IsListening());
    ASSERT_TRUE(m_pty.Send("\xFF\xA5\x01"));
    // The first notification may announce only part of the three bytes.
    std::string got = ReceiveNotified();
    // Bytes the kernel handed over in two steps come with a second notification.
    while (got.size() < 3)
        got += ReceiveNotified();
    EXPECT_EQ(got, "\xFF\xA5\x01");
}

TEST_F(CSerialWndTest, EachArrivalAfterAReadIsNotifiedAgain) {
    // Each letter is sent only after the previous one was read, and exactly one letter must come
    // per notification, so the listener has to re-arm after every read.
    for (char c = 'a'; c <= 'z'; ++c) {
        ASSERT_TRUE(m_pty.Send(std::string(1, c)));
        ASSERT_EQ(ReceiveNotified(), std::string(1, c));
    }
}

TEST_F(CSerialWndTest, UnreadBytesAreNotifiedOnceOnly) {
    ASSERT_TRUE(m_pty.Send("abc"));
    const auto first = m_window.Next();
    ASSERT_TRUE(first);
    ASSERT_NE(Events(*first) & EV_RXCHAR, 0u);
    // More bytes while the first ones wait: the window reads them all with its next reads.
    ASSERT_TRUE(m_pty.Send("def"));
    // The blocking read waits until all six bytes are in, including any still in flight; the total
    // of 1 then shows that "def" caused no post while "abc" was unread.
    ASSERT_EQ(m_port.SetupReadTimeouts(CSerial::EReadTimeoutBlocking), ERROR_SUCCESS);
    char buffer[6];
    std::uint32_t count = 0;
    ASSERT_EQ(m_port.Read(buffer, sizeof buffer, &count, kPatienceMs), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer, count), "abcdef");
    EXPECT_EQ(m_window.Total(), 1u) << "the listener kept posting for bytes not yet read";
}

TEST_F(CSerialWndTest, NoNotificationIsLostUnderABurst) {
    // A repeating 64-character pattern, so loss or reordering fails the final comparison; 4000
    // bytes go out as 108 pieces of 37 bytes and a last piece of 4.
    std::string sent;
    for (int i = 0; i < 4000; ++i)
        sent += static_cast<char>('0' + i % 64);
    std::thread device([&] {
        for (std::size_t at = 0; at < sent.size(); at += 37)
            m_pty.Send(std::string_view(sent).substr(at, 37));
    });
    std::string got;
    // Breaks on the marker, so a missing notification ends in a failed size comparison instead of
    // another wait.
    while (got.size() < sent.size()) {
        const std::string piece = ReceiveNotified();
        if (piece == "<no notification>")
            break;
        got += piece;
    }
    device.join();
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_EQ(got, sent);
}

TEST_F(CSerialWndTest, HangUpIsReportedOnceAsALineError) {
    m_pty.CloseMaster();
    // The hang-up must arrive as a line error: EV_ERR in the event half and CE_IOE in the error
    // half.
    const auto note = m_window.Next();
    ASSERT_TRUE(note);
    EXPECT_NE(Events(*note) & EV_ERR, 0u);
    EXPECT_NE(Errors(*note) & CE_IOE, 0u);
    EXPECT_EQ(note->lParam, kLParam);
    // What the window may do next must not make the listener report the hang-up again.
    char buffer[100];
    std::uint32_t count = 0;
    EXPECT_EQ(m_port.Read(buffer, sizeof buffer, &count, 40), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(m_port.IsHungUp());
    // Setting the mask again after the hang-up must not re-arm a second report.
    EXPECT_EQ(m_port.SetMask(EV_ALL), ERROR_SUCCESS);
    EXPECT_EQ(m_port.Close(), ERROR_SUCCESS); // joins the listener: nothing can follow
    EXPECT_EQ(m_window.Total(), 1u);
}

TEST_F(CSerialWndTest, CloseEndsTheListenerWhateverItWaitsFor) {
    struct Case {
        const char* state;
        bool leaveDataUnread;
    };
    const Case cases[] = {{"idle", false}, {"waiting for the window to read", true}};
    // Both cases run in order on the fixture's port; the second starts from the port the first
    // case reopened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.leaveDataUnread) {
            ASSERT_TRUE(m_pty.Send("q"));
            // The notification is taken but nothing is read, so the listener is waiting on the
            // window when Close comes.
            ASSERT_TRUE(m_window.Next());
        }
        EXPECT_EQ(m_port.Close(), ERROR_SUCCESS);
        EXPECT_FALSE(m_port.IsOpen());
        EXPECT_FALSE(m_port.IsListening());
        // A later Open gets a working port and listener.
        ASSERT_EQ(m_port.Open(m_pty.SlavePath(), &m_window, 0, kLParam), ERROR_SUCCESS);
        m_pty.Send("n");
        const std::string got = ReceiveNotified();
        // Only the last byte is checked, so an earlier byte still queued on the line cannot fail
        // the case.
        EXPECT_EQ(got.back(), 'n');
    }
}

TEST_F(CSerialWndTest, SecondOpenIsRefusedAndNotificationsStayWithTheFirstWindow) {
    NotificationRecorder intruder;
    // The refused Open must not redirect notifications: the intruder recorder has to stay empty.
    EXPECT_EQ(m_port.Open(m_pty.SlavePath(), &intruder), ERROR_ALREADY_INITIALIZED);
    EXPECT_TRUE(m_port.IsOpen());
    ASSERT_TRUE(m_pty.Send("z"));
    EXPECT_EQ(ReceiveNotified(), "z");
    EXPECT_EQ(intruder.Total(), 0u);
}

TEST_F(CSerialWndTest, DestroyingAnOpenPortClosesIt) {
    auto port = std::make_unique<CSerialWnd>();
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    ASSERT_EQ(port->Open(pty.SlavePath(), &m_window), ERROR_SUCCESS);
    // Destroying the open port must trace the missing Close and release the port, so a plain
    // CSerial can then open the same path.
    port.reset();
    EXPECT_TRUE(m_trace.Contains("CSerialWnd::~CSerialWnd - Serial port not closed"));
    CSerial again; // the lock went with it
    EXPECT_EQ(again.Open(pty.SlavePath()), ERROR_SUCCESS);
}

} // namespace
