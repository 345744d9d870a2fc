#pragma once

#include <cstddef>
#include <optional>

namespace dspsim {

// One record byte of a channel that is stored one higher (wrapping) when a write covers it.
struct AlteredByte {
    std::size_t channel = 0; // 0..3 inputs, 4..11 outputs
    std::size_t offset = 0;  // byte of the channel's record
    std::size_t times = 1;   // writes altered before the fault goes quiet
};

// Faults the simulator puts on the line on request; 0 or false leaves a fault off.
struct FaultOptions {
    std::size_t dropEvery = 0;        // every Nth reply is not sent
    std::size_t badChecksumEvery = 0; // every Nth reply carries a wrong checksum
    std::size_t refuseEvery = 0;      // every Nth accepted edit or store is answered 'U' instead
    std::size_t splitBytes = 0;       // replies go out in pieces of this many bytes
    std::size_t hangupAfter = 0;      // the line is closed after this many requests
    bool noise = false;               // a few stray bytes before every reply
    std::optional<AlteredByte> alterWrite; // a taken edit or store lands one off
};

} // namespace dspsim
