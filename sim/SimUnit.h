#pragma once

#include "sim/MeterGenerator.h"
#include "sim/SimFrame.h"
#include "sim/UnitMemory.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace dspsim {

// One processor on the line: its memory, its meters and its answers.
class SimUnit {
public:
    using Clock = std::chrono::steady_clock;

    SimUnit(UnitMemory memory, std::uint32_t seed);

    std::uint8_t Id() const { return m_memory.deviceId; }
    const UnitMemory& Memory() const { return m_memory; }

    // True for an edit or store this unit would take ('T'); such a request changes memory.
    bool WouldAccept(const SimFrame& request) const;

    // Carries out a request addressed to this unit and gives its answer, or nothing where the
    // processor stays silent. Edits and stores it cannot take are answered 'U'; an ID change it
    // cannot take gets no answer.
    std::optional<SimFrame> Handle(const SimFrame& request, Clock::time_point now);

    // After a taken edit or store: if it wrote record byte `offset` of `channel` (in whichever
    // program it addressed), that byte is stored one higher, wrapping. True when altered.
    bool AlterWritten(const SimFrame& request, std::size_t channel, std::size_t offset);

    // Answer with the given code and this unit's ID, no payload.
    SimFrame Reply(std::uint8_t code) const;

private:
    std::optional<SimFrame> ReadRecord(const SimFrame& request, std::uint8_t code) const;
    std::optional<SimFrame> ReadName(const SimFrame& request) const;
    void Recall(const SimFrame& request);
    SimFrame Meters(Clock::time_point now);
    SimFrame InterfaceNames() const;
    static bool Apply(UnitMemory& memory, const SimFrame& request);

    UnitMemory m_memory;
    MeterGenerator m_meters;
};

} // namespace dspsim
