#pragma once

#include "comm/Serial/CSerial.h"

#include <atomic>
#include <cstdint>
#include <thread>

// A serial port with a listener thread that waits for port events and hands them to
// NotifyEvent. After reporting received data the listener waits until Read has been called
// before it looks at the port again, so unread bytes are reported once and never spin it.
class CSerialEx : public CSerial {
public:
    CSerialEx();
    ~CSerialEx() override;

    LONG Open(const std::string& device, std::uint32_t inQueue = 0,
              std::uint32_t outQueue = 0) override;
    // Stops the listener (waits for it to end), then closes the port.
    LONG Close() override;
    LONG SetMask(std::uint32_t mask) override;
    LONG Read(void* data, std::size_t size, std::uint32_t* read = nullptr,
              std::uint32_t timeoutMs = kInfinite) override;

    virtual LONG StartListener();
    // Returns once the listener thread has ended.
    virtual LONG EndListener();
    bool IsListening() const { return m_hThread.joinable(); }

protected:
    // Called on the listener thread: events in the low bits (masked by the event mask), line
    // error flags (CE_*) separately.
    virtual void NotifyEvent(std::uint32_t events, std::uint32_t errors) = 0;

private:
    void ThreadProc();
    void WakeListener();
    std::uint32_t ReadLineErrors(std::uint32_t& events);

    std::thread m_hThread;
    int m_hevtStop = -1; // eventfd that wakes the listener
    std::atomic<bool> m_fStopping{false};
    std::atomic<bool> m_fAwaitingRead{false};
    struct LineCounts {
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    };
    LineCounts m_lastCounts;
    bool m_bHaveCounts = false;
};
