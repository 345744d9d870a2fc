/*
 * Reads the header fields and payload out of a stored trace record, giving 0 or an empty span
 * wherever the stored bytes stop short of them, and words the note for an answer that came from a
 * device other than the one asked.
 */
#include "comm/TrafficRecord.h"

#include "model/FrameBuilder.h"

#include <algorithm>

bool TrafficRecord::HasHeader() const {
    // Discarded bytes never count as a frame, however many of them were stored.
    return m_Kind != TraceKind::Discarded && m_nStored >= frame::kHeaderSize;
}

namespace {
std::uint8_t At(const TrafficRecord& r, std::size_t pos) {
    return r.HasHeader() ? r.m_aBytes[pos] : 0;
}
} // namespace

std::uint8_t TrafficRecord::Code() const {
    return At(*this, frame::kCodePos);
}
std::uint8_t TrafficRecord::Device() const {
    return At(*this, frame::kDevicePos);
}
std::uint8_t TrafficRecord::Slot() const {
    return At(*this, frame::kSlotPos);
}
std::uint8_t TrafficRecord::Channel() const {
    return At(*this, frame::kChannelPos);
}
std::uint8_t TrafficRecord::Item() const {
    return At(*this, frame::kItemPos);
}
std::uint8_t TrafficRecord::PayloadLength() const {
    return At(*this, frame::kLengthPos);
}

std::span<const std::uint8_t> TrafficRecord::Payload() const {
    if (!HasHeader())
        return {};
    const std::size_t held = m_nStored - frame::kHeaderSize;
    // The length byte may claim more than was kept: if it says 20 but only 5 bytes follow the
    // header, the span holds 5.
    return {m_aBytes.data() + frame::kHeaderSize, std::min<std::size_t>(PayloadLength(), held)};
}

std::string TrafficRecord::OtherDeviceNote() const {
    if (!IsFromOtherDevice())
        return {};
    return "from another device: ID " + std::to_string(m_nAskedDevice) + " was asked";
}
