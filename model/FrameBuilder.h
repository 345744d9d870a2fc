#pragma once

#include "model/Frame.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Bytes every frame on the line shares.
namespace frame {
inline constexpr std::uint8_t kStart = 0xA5;    // first byte of every frame
inline constexpr std::uint8_t kEnd = 0xAA;      // last byte of every frame
inline constexpr std::uint8_t kPreamble = 0xFF; // sent three times ahead of each frame
inline constexpr int kPreambleCount = 3;
inline constexpr std::uint8_t kNameChannel = 0x55; // channel byte of a program-name frame
inline constexpr std::size_t kHeaderSize = 7;      // start, code, device, slot, channel, item, N
inline constexpr std::size_t kOverhead = 9;        // header, checksum, end byte
inline constexpr std::size_t kCodePos = 1;
inline constexpr std::size_t kDevicePos = 2;
inline constexpr std::size_t kSlotPos = 3;
inline constexpr std::size_t kChannelPos = 4;
inline constexpr std::size_t kItemPos = 5;
inline constexpr std::size_t kLengthPos = 6;

// Command codes.
inline constexpr std::uint8_t kLiveEdit = 'R';
inline constexpr std::uint8_t kReadLive = 'Q';
inline constexpr std::uint8_t kStore = 'X';
inline constexpr std::uint8_t kLiveRecord = 'S';
inline constexpr std::uint8_t kAccepted = 'T';
inline constexpr std::uint8_t kNotAccepted = 'U';
inline constexpr std::uint8_t kMeter = 'W';
inline constexpr std::uint8_t kSearch = 's';
inline constexpr std::uint8_t kChangeId = 't';
inline constexpr std::uint8_t kInterfaceNames = 'u';
inline constexpr std::uint8_t kProgramRecord = 'w';

// XOR of code through last payload byte, for a complete frame.
std::uint8_t Checksum(std::span<const std::uint8_t> frame);
} // namespace frame

// Assembles one frame: header given up front, payload appended, then checksum and end byte.
class CFrameBuilder {
public:
    CFrameBuilder(std::uint8_t code, std::uint8_t device, std::uint8_t slot, std::uint8_t channel,
                  std::uint8_t item, std::uint8_t payloadLength);

    CFrameBuilder& Byte(std::uint8_t value);
    CFrameBuilder& Word(std::uint16_t value); // little-endian
    CFrameBuilder& Zeros(std::size_t count);
    CFrameBuilder& Text(std::span<const char> chars); // each char as one byte
    // Closes the frame. The payload must have exactly the declared length.
    Frame Finish();
    // As Finish, and notes the frame's length (and checksum) where the sender keeps them.
    Frame Finish(int& frameLen);
    Frame Finish(int& frameLen, std::uint8_t& checksum);

private:
    Frame m_Frame;
    std::uint8_t m_byChecksum = 0;
    [[maybe_unused]] std::size_t m_nPayload; // checked in debug builds
};
