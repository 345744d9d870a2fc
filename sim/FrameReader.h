#pragma once

#include "sim/SimFrame.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace dspsim {

// Reassembles the frames the console sends from whatever pieces the line delivers. Anything that
// is not a whole, well-formed frame after a 0xFF 0xA5 pair is skipped, as the processor does.
class FrameReader {
public:
    using Clock = std::chrono::steady_clock;

    // A started frame that gets no further byte for this long is given up.
    static constexpr std::chrono::milliseconds kGapTimeout{200};

    struct Result {
        std::vector<SimFrame> frames;
        std::size_t skipped = 0; // bytes other than 0xFF that were not part of a good frame
    };

    Result Feed(std::span<const std::uint8_t> bytes, Clock::time_point now);
    // Gives up a started frame once the line has been quiet for kGapTimeout.
    Result Expire(Clock::time_point now);
    // When Expire has work to do, if ever.
    std::optional<Clock::time_point> Deadline() const;

private:
    void Process(Result& result);
    void Skip(std::size_t count, Result& result);

    std::vector<std::uint8_t> m_buffer;
    bool m_synced = false; // m_buffer starts with a 0xA5 that followed a 0xFF
    Clock::time_point m_lastByte{};
};

} // namespace dspsim
