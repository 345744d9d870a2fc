#pragma once

#include "sim/Protocol.h"

#include <array>
#include <cstdint>
#include <span>

namespace dspsim {

// One program as the processor keeps it: the 12-byte name and each channel's record bytes,
// exactly as the line carries them.
class ProgramMemory {
public:
    using Name = std::array<std::uint8_t, proto::kProgramNameLength>;
    using InputRecord = std::array<std::uint8_t, proto::kInputRecordLength>;
    using OutputRecord = std::array<std::uint8_t, proto::kOutputRecordLength>;

    // A new program with the console's defaults.
    ProgramMemory();

    static std::size_t RecordLength(std::size_t channel);

    const Name& GetName() const { return m_name; }
    void SetName(std::span<const std::uint8_t> name); // exactly 12 bytes, else ignored

    // Record bytes of channel 0..11; empty for any other channel.
    std::span<const std::uint8_t> Record(std::size_t channel) const;

    // A whole record from a store request; false if channel or length do not fit.
    bool StoreRecord(std::size_t channel, std::span<const std::uint8_t> record);

    // A record byte for byte, as kept on disk; false if channel or length do not fit.
    bool RestoreRecord(std::size_t channel, std::span<const std::uint8_t> record);

    // One live edit block; false if channel, block or length do not name a block.
    bool ApplyEdit(std::size_t channel, std::uint8_t block, std::span<const std::uint8_t> data);

    // Meters follow the on/off state: a muted channel shows nothing.
    bool IsChannelOn(std::size_t channel) const;

    bool operator==(const ProgramMemory&) const = default;

private:
    std::span<std::uint8_t> MutableRecord(std::size_t channel);

    Name m_name{};
    std::array<InputRecord, proto::kInputCount> m_inputs{};
    std::array<OutputRecord, proto::kOutputCount> m_outputs{};
};

} // namespace dspsim
