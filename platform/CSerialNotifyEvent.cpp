#include "platform/CSerialNotifyEvent.h"

CSerialNotifyEvent::CSerialNotifyEvent(std::uint32_t wParam, std::intptr_t lParam)
    : QEvent(EventType()), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CSerialNotifyEvent::EventType() {
    // Registered once, like the named window message it stands for.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
