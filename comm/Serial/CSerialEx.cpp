/*
 * Adds a listener thread to CSerial that turns port readiness and line-error counter changes into
 * event and error flags for NotifyEvent. Open creates a non-blocking eventfd whose only job is to
 * wake the listener's poll, and Close ends the listener before that eventfd and the port are
 * closed. The listener and Read share m_fAwaitingRead: once received data has been reported, the
 * listener stops polling for input until Read clears the flag and wakes it. SetMask also wakes the
 * listener so a new mask takes effect. StartListener needs an open port, so it comes after Open.
 */
#include "comm/Serial/CSerialEx.h"

#include "comm/Serial/SerialEvents.h"
#include "comm/Serial/SerialTrace.h"

#include <array>
#include <cassert>
#include <cerrno>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

CSerialEx::CSerialEx() = default;

CSerialEx::~CSerialEx() {
    if (IsOpen()) {
        SerialTrace("CSerialEx::~CSerialEx - Serial port not closed");
        // Qualified, so this is the non-virtual call; it joins the listener while the object is
        // still whole.
        CSerialEx::Close();
    }
}

LONG CSerialEx::Open(const std::string& device, std::uint32_t inQueue, std::uint32_t outQueue) {
    const LONG result = CSerial::Open(device, inQueue, outQueue);
    if (result != ERROR_SUCCESS)
        return result;

    // Non-blocking, so neither WakeListener's write nor the listener's draining read can stall.
    m_hevtStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_hevtStop < 0) {
        const LONG error = ErrnoToSerialError(errno);
        // The port is closed again so a failed Open leaves nothing open; Fail comes after Close so
        // the eventfd error, not Close's result, stays as the last error.
        CSerial::Close();
        return Fail(error, "CSerialEx::Open - Unable to create event");
    }
    // Cleared so a flag left over from an earlier session cannot stop the new listener from
    // watching data.
    m_fAwaitingRead = false;
    return Succeed();
}

LONG CSerialEx::Close() {
    if (IsOpen()) {
        // The thread is joined before the eventfd it polls is closed.
        EndListener();
        ::close(m_hevtStop);
        m_hevtStop = -1;
    }
    return CSerial::Close();
}

LONG CSerialEx::SetMask(std::uint32_t mask) {
    const LONG result = CSerial::SetMask(mask);
    if (result == ERROR_SUCCESS)
        WakeListener(); // it may now watch for data, or stop doing so
    return result;
}

LONG CSerialEx::Read(void* data, std::size_t size, std::uint32_t* read, std::uint32_t timeoutMs) {
    const LONG result = CSerial::Read(data, size, read, timeoutMs);
    // Only after the read: bytes still waiting then bring a fresh notification.
    if (m_fAwaitingRead.exchange(false))
        WakeListener();
    return result;
}

void CSerialEx::WakeListener() {
    // There is no eventfd before Open or after Close.
    if (m_hevtStop < 0)
        return;
    // An eventfd takes 8-byte writes that add to its counter; the listener's read resets it to
    // zero.
    const std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing to do on EAGAIN.
    [[maybe_unused]] const ssize_t n = ::write(m_hevtStop, &one, sizeof one);
}

LONG CSerialEx::StartListener() {
    if (!IsOpen())
        return Fail(ERROR_INVALID_HANDLE,
                    "CSerialEx::StartListener - Unable to start COMM watcher thread",
                    "port not open");
    if (m_hThread.joinable())
        return Succeed();
    // m_fStopping is true only inside EndListener, which resets it before returning.
    assert(!m_fStopping);
    // The new thread's first counter reading becomes a baseline, so errors counted before it
    // started are not reported.
    m_bHaveCounts = false;
    try {
        // std::thread reports a failed start as std::system_error carrying an errno value.
        m_hThread = std::thread(&CSerialEx::ThreadProc, this);
    } catch (const std::system_error& error) {
        return Fail(ErrnoToSerialError(error.code().value()),
                    "CSerialEx::StartListener - Unable to start COMM watcher thread", error.what());
    }
    return Succeed();
}

LONG CSerialEx::EndListener() {
    if (!m_hThread.joinable())
        return Succeed();
    // The flag is set before the wake-up, so the listener sees it as soon as poll returns.
    m_fStopping = true;
    WakeListener();
    m_hThread.join();
    // Reset so that a later StartListener can start a new thread.
    m_fStopping = false;
    return Succeed();
}

// Compares the driver's line error counters with the last reading. Ports without counters
// (pseudo-terminals, some adapters) simply report no errors.
std::uint32_t CSerialEx::ReadLineErrors(std::uint32_t& events) {
    serial_icounter_struct counts{};
    if (ioctl(GetFileDescriptor(), TIOCGICOUNT, &counts) != 0) {
        // ENOTTY and EINVAL mean the driver keeps no counters; only other failures are traced.
        if (errno != ENOTTY && errno != EINVAL)
            SerialTrace("CSerialEx::ThreadProc - Unable to obtain COM status");
        return 0;
    }
    const LineCounts now{counts.frame, counts.overrun, counts.parity, counts.brk,
                         counts.buf_overrun};
    std::uint32_t errors = 0;
    // Counters are compared only for inequality. On the first reading there is nothing to compare
    // with, so it is only recorded.
    if (m_bHaveCounts) {
        if (now.frame != m_lastCounts.frame)
            errors |= CE_FRAME;
        if (now.overrun != m_lastCounts.overrun)
            errors |= CE_OVERRUN;
        if (now.parity != m_lastCounts.parity)
            errors |= CE_RXPARITY;
        if (now.bufOverrun != m_lastCounts.bufOverrun)
            errors |= CE_RXOVER;
        if (now.brk != m_lastCounts.brk) {
            errors |= CE_BREAK;
            events |= EV_BREAK;
        }
    }
    m_lastCounts = now;
    m_bHaveCounts = true;
    // A break alone raises only EV_BREAK; for example, when only brk changed, errors is CE_BREAK
    // and EV_ERR stays clear.
    if (errors & ~CE_BREAK)
        events |= EV_ERR;
    return errors;
}

void CSerialEx::ThreadProc() {
    const int port = GetFileDescriptor();
    std::uint32_t baseline = 0;
    // Only the baseline is wanted; the events found here are dropped.
    ReadLineErrors(baseline);
    bool hungUp = false;

    while (!m_fStopping) {
        std::array<pollfd, 2> fds{};
        fds[0] = {m_hevtStop, POLLIN, 0};
        nfds_t count = 1;
        // After a hang-up the port is no longer polled, only the eventfd.
        if (!hungUp) {
            // While a data notification waits to be read only a hang-up is of interest.
            const bool watchData = (GetEventMask() & EV_RXCHAR) != 0 && !m_fAwaitingRead;
            // With events set to 0, poll still reports POLLHUP, POLLERR and POLLNVAL, so a hang-up
            // is seen even while data is not watched.
            fds[1] = {port, static_cast<short>(watchData ? POLLIN : 0), 0};
            count = 2;
        }
        // No timeout: only the eventfd or the port can end the wait.
        if (poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR)
                continue;
            SerialTrace("CSerialEx::ThreadProc - Unable to wait until COM event has arrived");
            return;
        }
        // Drained so the next poll blocks again.
        if (fds[0].revents & POLLIN) {
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_hevtStop, &value, sizeof value);
        }
        if (m_fStopping)
            break;
        // A wake-up by the eventfd alone just rebuilds the poll set with the current mask and
        // awaiting-read state.
        if (count < 2 || fds[1].revents == 0)
            continue;

        std::uint32_t events = 0;
        std::uint32_t errors = 0;
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Reported once; afterwards only Close can wake the thread.
            hungUp = true;
            // POLLERR and POLLNVAL also end polling of the port, but only POLLHUP marks the port
            // as hung up.
            if (fds[1].revents & POLLHUP)
                MarkHungUp();
            events |= EV_ERR;
            errors |= CE_IOE;
        }
        if (fds[1].revents & POLLIN)
            events |= EV_RXCHAR;
        errors |= ReadLineErrors(events);
        // The mask applies after ReadLineErrors has stored the new counts. If, say, EV_ERR is
        // masked out and nothing else happened, a framing error is posted nowhere and is absorbed
        // into the baseline.
        events &= GetEventMask();
        if (events & EV_RXCHAR)
            m_fAwaitingRead = true; // before posting, so a quick Read cannot be missed
        if (events != 0)
            NotifyEvent(events, errors);
    }
}
