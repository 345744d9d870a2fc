#pragma once

#include "model/FrameBuilder.h"

#include "model/ChannelName.h"

#include <cstdint>

// Payload lengths of the live-edit messages of a channel.
inline constexpr std::uint8_t kNameLength = kChannelNameLength;
inline constexpr std::uint8_t kBlockLength = 6; // settings, limiter, crossover and band messages

// Opens a live edit of one block of a channel on the current device; the caller adds the payload.
CFrameBuilder LiveEditFrame(std::uint8_t unit, std::uint8_t channel, std::uint8_t block,
                            std::uint8_t payloadLength);
