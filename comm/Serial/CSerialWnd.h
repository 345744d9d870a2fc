#pragma once

#include "comm/Serial/CSerialEx.h"
#include "comm/Serial/ISerialNotify.h"

#include <cstdint>
#include <string>

// A serial port whose events are posted to a window: PostSerialNotification((errors << 16) |
// events, lParam) from the listener thread.
class CSerialWnd : public CSerialEx {
public:
    CSerialWnd() = default;
    ~CSerialWnd() override;

    // message 0 stands for the default serial notification of the window.
    LONG Open(const std::string& device, ISerialNotify* window, unsigned message = 0,
              std::intptr_t lParam = 0, std::uint32_t inQueue = 0, std::uint32_t outQueue = 0);
    LONG Close() override;

    unsigned GetMessage() const { return m_nComMsg; }

protected:
    void NotifyEvent(std::uint32_t events, std::uint32_t errors) override;

private:
    ISerialNotify* m_pWindow = nullptr; // not owned
    unsigned m_nComMsg = 0;
    std::intptr_t m_lParam = 0;
};
