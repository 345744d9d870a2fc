#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class CCommand;

enum class LinePacing {
    Standard, // a frame per 200 ms tick
    Fast,     // the next frame as soon as the reply to the last one is in
};

std::string_view LinePacingName(LinePacing pacing); // "standard", "fast"
std::optional<LinePacing> ParseLinePacing(std::string_view name);

// When the pacing tick (CPacer::Tick) runs. Standard: every CPacer::kPeriodMs. Fast: the tick
// still falls due kPeriodMs after the one before, and that deadline is all a silent line gets;
// but a checked reply brings the next tick forward to kFastGapMs after it, so the next request
// follows the reply instead of waiting out the period. The retry limit counts ticks as before.
class CPaceClock {
public:
    // A processor turns from sending to listening in well under this; it also keeps a line
    // that answers at once from being written back to back.
    static constexpr int kFastGapMs = 5;

    explicit CPaceClock(LinePacing pacing = LinePacing::Standard) : m_Pacing(pacing) {}

    LinePacing Pacing() const { return m_Pacing; }
    void SetPacing(LinePacing pacing) { m_Pacing = pacing; }

    // A tick ran: the next one is a full period away unless a reply brings it forward.
    void TickRan(const CCommand& command);
    // After received bytes were handled: the delay in ms to bring the next tick forward to, once
    // per tick; nothing when the tick stays where it is.
    std::optional<int> HastenAfterReceive(const CCommand& command);

private:
    LinePacing m_Pacing;
    std::uint64_t m_nFramesAtTick = 0;
    bool m_bHastened = false;
};
