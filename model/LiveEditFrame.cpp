/*
 * Fills the device byte from g_CurrentDeviceId, the slot byte from unit and the item byte from
 * block.
 */
#include "model/LiveEditFrame.h"

#include "model/DeviceIds.h"

CFrameBuilder LiveEditFrame(std::uint8_t unit, std::uint8_t channel, std::uint8_t block,
                            std::uint8_t payloadLength) {
    return CFrameBuilder(frame::kLiveEdit, g_CurrentDeviceId, unit, channel, block, payloadLength);
}
