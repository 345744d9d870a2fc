#pragma once

#include "model/FrameBuilder.h"

#include <cstdint>

// Opens a live edit of one block of a channel on the current device; the caller adds the payload.
CFrameBuilder LiveEditFrame(std::uint8_t unit, std::uint8_t channel, std::uint8_t block,
                            std::uint8_t payloadLength);
