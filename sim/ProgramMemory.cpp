/*
 * Holds one program's name and twelve channel records as raw bytes: channels 0..3 are 50-byte
 * inputs and 4..11 are 62-byte outputs. Every accessor maps a channel number to its array the same
 * way, and an out-of-range channel yields an empty span, which the writers treat as refusal. The
 * three writers differ in which bytes the caller may set: RestoreRecord copies everything,
 * StoreRecord keeps the spare and reserved bytes under its own control, and ApplyEdit touches only
 * one block.
 */
#include "sim/ProgramMemory.h"

#include <algorithm>
#include <string_view>

namespace dspsim {
namespace {

constexpr std::string_view kDefaultProgramName = "Program";
constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kRouteInputMask = 0x0F; // bits 0..3: inputs A..D

// Each of the six bands has six bytes: gain code low byte then high byte (200 gives 0xC8, 0x00),
// then frequency, Q, slope and peaking flag. Input bands start at 14 and end at byte 50; output
// bands start at 26 and end at byte 62.
void PutDefaultBands(std::span<std::uint8_t> bands) {
    for (std::size_t b = 0; b < proto::kBandCount; ++b) {
        auto band = bands.subspan(b * proto::kBlockLength, proto::kBlockLength);
        band[0] = proto::kFlatGainCode & 0xFF;
        band[1] = proto::kFlatGainCode >> 8;
        band[2] = proto::kLowestFreqCode;
        band[3] = proto::kDefaultQCode;
        band[4] = 0; // slope
        band[5] = 0; // peaking
    }
}

// Writes from's size bytes into the start of to; every caller passes a target at least as long.
void Copy(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
    std::copy(from.begin(), from.end(), to.begin());
}

} // namespace

ProgramMemory::ProgramMemory() {
    m_name.fill(kSpace);
    // "Program" fills the first 7 of the 12 bytes, and the rest stay spaces.
    std::copy(kDefaultProgramName.begin(), kDefaultProgramName.end(), m_name.begin());

    for (auto& in : m_inputs) {
        in.fill(0);
        // The first 8 bytes are the channel name, which starts as spaces.
        std::fill_n(in.begin(), proto::kChannelNameLength, kSpace);
        in[proto::kInOn] = 1;
        in[proto::kInPolarity] = 1;
        PutDefaultBands(std::span(in).subspan(proto::kInBands));
    }
    for (auto& out : m_outputs) {
        out.fill(0);
        std::fill_n(out.begin(), proto::kChannelNameLength, kSpace);
        out[proto::kOutOn] = 1;
        out[proto::kOutGain] = proto::kUnityOutputGain;
        out[proto::kOutPolarity] = 1;
        out[proto::kOutRoute] = proto::kDefaultRoute;
        out[proto::kOutLimiter] = proto::kDefaultLimThreshold;
        out[proto::kOutLimiter + 1] = proto::kDefaultLimAttack;
        // Crossover bytes 20 and 23 carry the high-pass and low-pass frequencies.
        out[proto::kOutCrossover] = proto::kLowestFreqCode;      // high-pass off
        out[proto::kOutCrossover + 3] = proto::kHighestFreqCode; // low-pass off
        PutDefaultBands(std::span(out).subspan(proto::kOutBands));
    }
}

std::size_t ProgramMemory::RecordLength(std::size_t channel) {
    if (channel < proto::kInputCount) {
        return proto::kInputRecordLength;
    }
    if (channel < proto::kChannelCount) {
        return proto::kOutputRecordLength;
    }
    return 0;
}

void ProgramMemory::SetName(std::span<const std::uint8_t> name) {
    if (name.size() == m_name.size()) {
        Copy(name, m_name);
    }
}

std::span<const std::uint8_t> ProgramMemory::Record(std::size_t channel) const {
    if (channel < proto::kInputCount) {
        return m_inputs[channel];
    }
    if (channel < proto::kChannelCount) {
        // Channel 4 is output 0.
        return m_outputs[channel - proto::kInputCount];
    }
    return {};
}

std::span<std::uint8_t> ProgramMemory::MutableRecord(std::size_t channel) {
    if (channel < proto::kInputCount) {
        return m_inputs[channel];
    }
    if (channel < proto::kChannelCount) {
        return m_outputs[channel - proto::kInputCount];
    }
    return {};
}

bool ProgramMemory::StoreRecord(std::size_t channel, std::span<const std::uint8_t> record) {
    const auto target = MutableRecord(channel);
    if (target.empty() || record.size() != target.size()) {
        return false;
    }
    // The input's spare byte belongs to the processor and the output's three reserved bytes
    // carry nothing: the console sends zeros in both places.
    if (channel < proto::kInputCount) {
        const std::uint8_t spare = target[proto::kInSpare];
        Copy(record, target);
        target[proto::kInSpare] = spare;
    } else {
        Copy(record, target);
        // Output bytes 17..19 are forced to zero whatever the request held.
        std::fill_n(target.begin() + proto::kOutReserved, proto::kOutReservedLength, 0);
    }
    return true;
}

bool ProgramMemory::RestoreRecord(std::size_t channel, std::span<const std::uint8_t> record) {
    const auto target = MutableRecord(channel);
    if (target.empty() || record.size() != target.size()) {
        return false;
    }
    // Unlike StoreRecord, this takes the spare and reserved bytes as given, so a saved record
    // comes back byte for byte.
    Copy(record, target);
    return true;
}

bool ProgramMemory::ApplyEdit(std::size_t channel, std::uint8_t block,
                              std::span<const std::uint8_t> data) {
    const auto rec = MutableRecord(channel);
    if (rec.empty()) {
        return false;
    }
    // An 8-byte payload is a name and a 6-byte payload is a block; any other length is refused.
    const bool isName = data.size() == proto::kChannelNameLength;
    if (!isName && data.size() != proto::kBlockLength) {
        return false;
    }
    if (channel < proto::kInputCount) {
        if (block == proto::kInBlockSettings) {
            if (isName) {
                Copy(data, rec.first(proto::kChannelNameLength));
                return true;
            }
            // on, mode, polarity; the spare byte is the processor's own; then the delay.
            Copy(data.first(3), rec.subspan(proto::kInOn, 3));
            // Payload byte 3 is dropped, so the spare byte at offset 11 keeps the processor's
            // value. Payload bytes 4 and 5 go to the delay at 12..13.
            Copy(data.subspan(4, 2), rec.subspan(proto::kInDelay, 2));
            return true;
        }
        // Block 3 is band 1, at offset 14 + 6 = 20. For block 0 this subtraction wraps to a huge
        // value, and the block test below refuses it.
        const std::size_t band = static_cast<std::size_t>(block) - proto::kInBlockFirstBand;
        if (isName || block < proto::kInBlockFirstBand || band >= proto::kBandCount) {
            return false;
        }
        Copy(data, rec.subspan(proto::kInBands + band * proto::kBlockLength, proto::kBlockLength));
        return true;
    }

    if (block == proto::kOutBlockName) {
        if (!isName) {
            return false;
        }
        Copy(data, rec.first(proto::kChannelNameLength));
        return true;
    }
    if (isName) {
        return false;
    }
    switch (block) {
    case proto::kOutBlockSettings:
        // The six bytes go to offsets 8..13: on, gain, polarity, route and the two delay bytes.
        Copy(data, rec.subspan(proto::kOutOn, proto::kBlockLength));
        return true;
    case proto::kOutBlockLimiter:
        // Only the first three payload bytes are kept, so an edit never changes the reserved bytes
        // after the limiter.
        Copy(data.first(proto::kOutLimiterLength),
             rec.subspan(proto::kOutLimiter, proto::kOutLimiterLength));
        return true;
    case proto::kOutBlockCrossover:
        Copy(data, rec.subspan(proto::kOutCrossover, proto::kBlockLength));
        return true;
    default:
        break;
    }
    const std::size_t band = static_cast<std::size_t>(block) - proto::kOutBlockFirstBand;
    // Blocks 4..9 are bands 0..5, at 26 + 6 × band; block 10 or higher is refused.
    if (block < proto::kOutBlockFirstBand || band >= proto::kBandCount) {
        return false;
    }
    Copy(data, rec.subspan(proto::kOutBands + band * proto::kBlockLength, proto::kBlockLength));
    return true;
}

bool ProgramMemory::IsChannelOn(std::size_t channel) const {
    if (channel < proto::kInputCount) {
        return m_inputs[channel][proto::kInOn] != 0;
    }
    if (channel < proto::kChannelCount) {
        const auto& out = m_outputs[channel - proto::kInputCount];
        // An output also counts as off when its route selects none of inputs A..D; for example,
        // route 0x10 has no bit in 0x0F.
        return out[proto::kOutOn] != 0 && (out[proto::kOutRoute] & kRouteInputMask) != 0;
    }
    return false;
}

} // namespace dspsim
