#pragma once

#include <cstddef>
#include <cstdint>

// start, code, device, slot, channel, item, N
inline constexpr std::size_t kTraceHeaderSize = 7;

// Which way bytes went on the line, seen from neither end, so the console's capture and the
// simulator's log read the same.
enum class TraceDirection : std::uint8_t { ToDevice, FromDevice };

// What a line of the trace holds.
enum class TraceKind : std::uint8_t {
    Frame,     // a whole frame that checked
    Damaged,   // a frame that failed its checks
    Discarded, // bytes outside any frame
};

// Why a received frame was thrown away.
enum class FrameDamage : std::uint8_t { None, BadEnd, BadChecksum, BadStart, BadLength };
