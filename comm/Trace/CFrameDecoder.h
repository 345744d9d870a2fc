#pragma once

#include "comm/Trace/FixedText.h"
#include "comm/Trace/TraceTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Says in a few words what a frame asks or answers ("read name, slot 12", "edit OUTPUT 2
// settings", "search probe ID 5"). Works on the raw bytes, start byte first; a frame cut short
// says so instead of reading past its end.
class CFrameDecoder {
public:
    static constexpr std::size_t kMeaningChars = 48;
    using Meaning = FixedText<kMeaningChars>;

    static void Describe(TraceDirection direction, std::span<const std::uint8_t> frame,
                         Meaning& out);
    // "INPUT A".."INPUT D", "OUTPUT 1".."OUTPUT 8", otherwise "channel N".
    static void ChannelName(std::uint8_t channel, Meaning& out);
    static std::string_view DamageText(FrameDamage damage);
    // The reason, and what the frame would have been where its header is whole:
    // "bad checksum: live record OUTPUT 4".
    static void DescribeDamaged(TraceDirection direction, std::span<const std::uint8_t> bytes,
                                FrameDamage damage, Meaning& out);
};
