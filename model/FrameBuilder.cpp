/*
 * Builds outgoing frames byte by byte. The constructor writes the start byte and the six header
 * bytes. Each later byte goes through Byte, which XORs it into a running checksum, so the start
 * byte is the only one left out. Finish appends that checksum and the end byte and moves the
 * vector out. Checksum recomputes the same XOR from a finished frame, so the two must agree.
 */
#include "model/FrameBuilder.h"

#include <cassert>
#include <utility>

std::uint8_t frame::Checksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    // A span shorter than a frame with an empty payload gives 0 rather than reading out of range.
    if (bytes.size() < kOverhead)
        return sum;
    // The bound i + 2 < size stops before the checksum and end bytes. For a 9-byte frame with no
    // payload, bytes 1 to 6 are XORed.
    for (std::size_t i = kCodePos; i + 2 < bytes.size(); ++i)
        sum ^= bytes[i];
    return sum;
}

CFrameBuilder::CFrameBuilder(std::uint8_t code, std::uint8_t device, std::uint8_t slot,
                             std::uint8_t channel, std::uint8_t item, std::uint8_t payloadLength)
    : m_nPayload(payloadLength) {
    m_Frame.reserve(payloadLength + frame::kOverhead);
    m_Frame.push_back(frame::kStart);
    // The header goes through Byte so that code through length count in the checksum.
    for (std::uint8_t b : {code, device, slot, channel, item, payloadLength})
        Byte(b);
}

CFrameBuilder& CFrameBuilder::Byte(std::uint8_t value) {
    m_Frame.push_back(value);
    m_byChecksum ^= value;
    return *this;
}

CFrameBuilder& CFrameBuilder::Word(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value & 0xFF));
    // Low byte first: 0x1234 goes out as 0x34 then 0x12.
    return Byte(static_cast<std::uint8_t>(value >> 8));
}

CFrameBuilder& CFrameBuilder::Zeros(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Byte(0);
    return *this;
}

CFrameBuilder& CFrameBuilder::Text(std::span<const char> chars) {
    for (char c : chars)
        Byte(static_cast<std::uint8_t>(c));
    return *this;
}

Frame CFrameBuilder::Finish() {
    // Checked only in debug builds; a release build closes a frame of any length.
    assert(m_Frame.size() == frame::kHeaderSize + m_nPayload);
    m_Frame.push_back(m_byChecksum);
    m_Frame.push_back(frame::kEnd);
    // The frame is moved out, so each builder yields one frame.
    return std::move(m_Frame);
}

Frame CFrameBuilder::Finish(int& frameLen) {
    Frame f = Finish();
    frameLen = static_cast<int>(f.size());
    return f;
}

Frame CFrameBuilder::Finish(int& frameLen, std::uint8_t& checksum) {
    checksum = m_byChecksum;
    return Finish(frameLen);
}
