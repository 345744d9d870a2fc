/*
 * Serialises a frame. Encode lays out the start byte, five header bytes, the length, the payload,
 * the checksum and the end byte, and Checksum XORs the bytes between start byte and checksum.
 */
#include "sim/SimFrame.h"

#include "sim/Protocol.h"

#include <algorithm>
#include <stdexcept>

namespace dspsim {

std::vector<std::uint8_t> SimFrame::Encode() const {
    if (payload.size() > proto::kMaxPayload) {
        throw std::length_error("frame payload too long");
    }
    std::vector<std::uint8_t> bytes(payload.size() + proto::kFrameOverhead);
    bytes[0] = proto::kFrameStart;
    bytes[1] = code;
    bytes[2] = device;
    bytes[3] = slot;
    bytes[4] = channel;
    bytes[5] = item;
    bytes[6] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), bytes.begin() + proto::kHeaderLength);
    bytes.back() = proto::kFrameEnd;
    // Bytes 1 through size-3 count toward the checksum. For example, code 0x51, device 1, all
    // other header bytes 0 and no payload give 0x50.
    bytes[bytes.size() - 2] = Checksum(bytes);
    return bytes;
}

std::uint8_t SimFrame::Checksum(std::span<const std::uint8_t> frame) {
    std::uint8_t sum = 0;
    if (frame.size() < proto::kFrameOverhead) {
        return sum;
    }
    for (std::size_t i = 1; i + 2 < frame.size(); ++i) {
        sum ^= frame[i];
    }
    return sum;
}

} // namespace dspsim
