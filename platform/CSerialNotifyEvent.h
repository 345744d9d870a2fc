#pragma once

#include <QEvent>

#include <cstdint>

// The serial port's notification as it travels from the listener thread to the window thread:
// event flags in the low 16 bits of wParam, error flags in the high 16 bits.
class CSerialNotifyEvent : public QEvent {
public:
    CSerialNotifyEvent(std::uint32_t wParam, std::intptr_t lParam);

    static QEvent::Type EventType();
    std::uint32_t WParam() const { return m_wParam; }
    std::intptr_t LParam() const { return m_lParam; }

private:
    std::uint32_t m_wParam;
    std::intptr_t m_lParam;
};
