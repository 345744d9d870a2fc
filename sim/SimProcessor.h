#pragma once

#include "sim/FaultOptions.h"
#include "sim/FrameReader.h"
#include "sim/SimUnit.h"
#include "sim/UnitMemory.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace dspsim {

class FrameLog;

// The processors on one serial line, without any transport: bytes from the console go in,
// the bytes to write back come out, with the requested faults applied.
class SimProcessor {
public:
    using Clock = std::chrono::steady_clock;

    // Pause between the pieces of a split reply.
    static constexpr std::chrono::milliseconds kSplitGap{3};
    static constexpr std::size_t kMaxNoiseBytes = 8;

    struct Piece {
        std::vector<std::uint8_t> bytes;
        std::chrono::microseconds gapBefore{0};
    };
    struct Output {
        std::vector<Piece> pieces;
        bool memoryChanged = false; // an edit, store or ID change was taken
        bool idsChanged = false;
        bool hangUp = false; // close the line once the pieces are written
    };

    // A second unit with a twin's ID starts answering this many bytes after the first.
    static constexpr std::size_t kTwinLag = 2;

    // The IDs in units must be distinct. Each ID in twins (one of the units' IDs) is served by a
    // second unit as well, a copy of the first: both answer every frame for it, and as on a real
    // line where two processors talk at once their replies overlap and the line carries the
    // AND of both (a 0 bit from either wins).
    SimProcessor(std::vector<UnitMemory> units, FaultOptions faults, std::uint32_t seed,
                 const std::vector<std::uint8_t>& twins = {});

    Output Receive(std::span<const std::uint8_t> bytes, Clock::time_point now);
    Output Expire(Clock::time_point now);
    std::optional<Clock::time_point> Deadline() const { return m_reader.Deadline(); }

    void SetLog(FrameLog* log) { m_log = log; }

    std::vector<UnitMemory> Memories() const;
    std::vector<std::uint8_t> Ids() const;

private:
    Output Handle(const FrameReader::Result& parsed, Clock::time_point now);
    void Dispatch(const SimFrame& request, Clock::time_point now, Output& out);
    void Send(const SimFrame& reply, Output& out);
    void AlterWrite(SimUnit& unit, const SimFrame& request);
    // The reply as the requested faults change it: another kind, or cut short.
    SimFrame Distort(SimFrame reply, const SimUnit& unit, const SimFrame& request);
    // The bytes of a reply as they go on the line (faults applied); empty when it is dropped.
    std::vector<std::uint8_t> Wire(const SimFrame& reply);
    void Emit(std::vector<std::uint8_t> wire, Output& out) const;
    static std::vector<std::uint8_t> Collide(const std::vector<std::uint8_t>& first,
                                             const std::vector<std::uint8_t>& second);
    SimUnit* Find(std::uint8_t id);
    SimUnit* FindTwin(std::uint8_t id);
    static bool IsEvery(std::size_t& counter, std::size_t every);

    std::vector<SimUnit> m_units;
    std::vector<SimUnit> m_twins;
    FaultOptions m_faults;
    FrameReader m_reader;
    std::mt19937 m_random;
    FrameLog* m_log = nullptr;
    std::size_t m_requests = 0;
    std::size_t m_repliesForDrop = 0;
    std::size_t m_repliesForChecksum = 0;
    std::size_t m_accepted = 0;
    std::size_t m_repliesForStrayT = 0;
    std::size_t m_repliesForWrongKind = 0;
    bool m_hungUp = false;
};

} // namespace dspsim
