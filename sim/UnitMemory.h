#pragma once

#include "sim/ProgramMemory.h"
#include "sim/Protocol.h"

#include <array>
#include <cstdint>

namespace dspsim {

// Everything a processor remembers across a power cycle.
struct UnitMemory {
    using InterfaceName = std::array<std::uint8_t, proto::kInterfaceNameLength>;

    // A fresh unit answering to deviceId.
    explicit UnitMemory(std::uint8_t deviceId = proto::kMinDeviceId);

    std::uint8_t deviceId;
    std::array<InterfaceName, proto::kInterfaceNameCount> interfaceNames{};
    ProgramMemory live;
    std::array<ProgramMemory, proto::kStoredPrograms> stored;

    // Slot 0 is the live program, 1..30 the stored ones; null for any other slot.
    const ProgramMemory* Program(std::size_t slot) const;
    ProgramMemory* Program(std::size_t slot);

    bool operator==(const UnitMemory&) const = default;
};

} // namespace dspsim
