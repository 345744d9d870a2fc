#pragma once

#include "comm/Serial/ISerialNotify.h"

#include <string>

// The window that owns the command object. The serial layer posts its notifications through
// the ISerialNotify part (listener thread); the calls below come synchronously from inside
// CCommand::OnReceive or CCommand::OpenPort on the user-interface thread.
class ICommandOwner : public ISerialNotify {
public:
    // Window message numbers these calls stand for.
    static constexpr unsigned kWmUser = 0x0400;
    static constexpr unsigned kMsgLastProgramRead = kWmUser + 111;
    static constexpr unsigned kMsgDeviceIdConfirmed = kWmUser + 112;

    // Channel 11 of stored program 30 has arrived: the bank is complete.
    virtual void OnLastProgramRead() = 0;
    // The processor confirmed a new device ID; g_CurrentDeviceId already holds it.
    virtual void OnDeviceIdConfirmed() = 0;
    // The port could not be opened ("Unable to open COM-port"); error is the serial layer's code,
    // detail says why in words (for the trace or the message box's detail text).
    virtual void OnOpenPortFailed(long error, const std::string& detail) = 0;
};
