#pragma once

#include "comm/Trace/CFrameDecoder.h"
#include "comm/Trace/TraceTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// One line of the traffic monitor: a frame or a run of discarded bytes, with its time and what it
// means. Fixed size, so a ring of them never allocates once it is full.
struct TrafficRecord {
    static constexpr std::size_t kMaxBytes = 100; // the longest frame the parser can hold

    std::int64_t m_nTimeMicros = 0; // since the epoch
    TraceDirection m_Direction = TraceDirection::ToDevice;
    TraceKind m_Kind = TraceKind::Frame;
    FrameDamage m_Damage = FrameDamage::None;
    std::uint32_t m_nCount = 0; // bytes that went by; only the first kMaxBytes are kept
    std::uint8_t m_nStored = 0;
    std::array<std::uint8_t, kMaxBytes> m_aBytes{};
    CFrameDecoder::Meaning m_Meaning;
    // A received frame from another device than the request awaiting its answer was sent to:
    // that request's device ID; 0 for every other record.
    std::uint8_t m_nAskedDevice = 0;

    std::span<const std::uint8_t> Bytes() const { return {m_aBytes.data(), m_nStored}; }
    bool HasHeader() const;
    // Header fields; 0 where the bytes do not reach them.
    std::uint8_t Code() const;
    std::uint8_t Device() const;
    std::uint8_t Slot() const;
    std::uint8_t Channel() const;
    std::uint8_t Item() const;
    std::uint8_t PayloadLength() const;
    std::span<const std::uint8_t> Payload() const;
    bool IsFromOtherDevice() const { return m_nAskedDevice != 0; }
    // "from another device: ID 1 was asked"; empty for every other record.
    std::string OtherDeviceNote() const;
};
