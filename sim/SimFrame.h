#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dspsim {

// One frame of the line, decoded: the header bytes and the payload.
struct SimFrame {
    std::uint8_t code = 0;
    std::uint8_t device = 0;
    std::uint8_t slot = 0;
    std::uint8_t channel = 0;
    std::uint8_t item = 0;
    std::vector<std::uint8_t> payload;

    // Start byte to end byte, without any preamble. The payload must fit in one length byte.
    std::vector<std::uint8_t> Encode() const;

    // XOR of the code byte through the last payload byte of complete frame bytes.
    static std::uint8_t Checksum(std::span<const std::uint8_t> frame);

    bool operator==(const SimFrame&) const = default;
};

} // namespace dspsim
