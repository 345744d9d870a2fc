#pragma once

#include <cstdint>

// Receiver of the serial port's notification. PostSerialNotification is called from the
// listener thread and must only queue the notification for the window thread (never touch the
// model or the port there). wParam: event flags in the low 16 bits, error flags in the high 16.
class ISerialNotify {
public:
    virtual ~ISerialNotify() = default;
    virtual void PostSerialNotification(std::uint32_t wParam, std::intptr_t lParam) = 0;
};
