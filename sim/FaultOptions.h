#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dspsim {

// One record byte of a channel that is stored one higher (wrapping) when a write covers it.
struct AlteredByte {
    std::size_t channel = 0; // 0..3 inputs, 4..11 outputs
    std::size_t offset = 0;  // byte of the channel's record
    std::size_t times = 1;   // writes altered before the fault goes quiet
    std::optional<std::uint8_t> id; // only the unit that answers to this ID; none: every unit
};

// Faults the simulator puts on the line on request; 0 or false leaves a fault off.
struct FaultOptions {
    std::size_t dropEvery = 0;        // every Nth reply is not sent
    std::size_t badChecksumEvery = 0; // every Nth reply carries a wrong checksum
    std::size_t refuseEvery = 0;      // every Nth accepted edit or store is answered 'U' instead
    std::size_t splitBytes = 0;       // replies go out in pieces of this many bytes
    std::size_t hangupAfter = 0;      // the line is closed after this many requests
    std::size_t strayTEvery = 0;      // every Nth reply is a 't' naming an ID nobody asked for
    std::size_t wrongReplyEvery = 0;  // every Nth reply is a well-formed reply of another kind
    bool refuseAll = false;           // every request of any kind is answered 'U'
    bool echo = false;                // every byte from the console goes straight back
    // Replies of this code go out too short to use: 'W' with 11 levels, 's' and 't' naming no
    // ID, 'u' with 49 bytes, 'S' program names for slot 31; 0 leaves them whole.
    std::uint8_t shortReply = 0;
    bool noise = false;               // a few stray bytes before every reply
    // Every reply starts this long after its request was taken, as a slow processor answers.
    std::chrono::milliseconds replyDelay{0};
    std::optional<AlteredByte> alterWrite; // a taken edit or store lands one off
};

} // namespace dspsim
