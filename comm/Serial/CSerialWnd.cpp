/*
 * Connects CSerialEx's listener to an ISerialNotify receiver. Open stores the receiver, message
 * and lParam and then starts the listener; NotifyEvent packs the error and event flags into one
 * word and posts it.
 */
#include "comm/Serial/CSerialWnd.h"

#include "comm/Serial/SerialEvents.h"
#include "comm/Serial/SerialTrace.h"

CSerialWnd::~CSerialWnd() {
    if (IsOpen()) {
        SerialTrace("CSerialWnd::~CSerialWnd - Serial port not closed");
        CSerialWnd::Close();
    }
}

LONG CSerialWnd::Open(const std::string& device, ISerialNotify* window, unsigned message,
                      std::intptr_t lParam, std::uint32_t inQueue, std::uint32_t outQueue) {
    const LONG result = CSerialEx::Open(device, inQueue, outQueue);
    if (result != ERROR_SUCCESS)
        return result;

    m_pWindow = window;
    m_nComMsg = message;
    m_lParam = lParam;
    const LONG started = StartListener();
    if (started != ERROR_SUCCESS) {
        // When the listener cannot start, the port is closed again. SetLastError then restores the
        // start error, which Close's own result replaced.
        CSerialWnd::Close();
        SetLastError(started);
        return started;
    }
    return ERROR_SUCCESS;
}

LONG CSerialWnd::Close() {
    // The listener must have ended before the window is forgotten: it may be posting.
    const LONG result = CSerialEx::Close();
    m_pWindow = nullptr;
    m_nComMsg = 0;
    m_lParam = 0;
    return result;
}

void CSerialWnd::NotifyEvent(std::uint32_t events, std::uint32_t errors) {
    if (m_pWindow)
        m_pWindow->PostSerialNotification((errors << kSerialErrorShift) | (events & 0xFFFF),
                                          m_lParam);
}
