#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace dspsim {

// Holds the bytes waiting for the line and says when each may go: at once, after a gap
// between the pieces of a split reply, or one by one at the pace of a 9600 baud line.
class OutputScheduler {
public:
    using Clock = std::chrono::steady_clock;

    // 9600 baud, 8N1: ten bit times per byte.
    static constexpr std::chrono::nanoseconds kByteTime{10'000'000'000LL / 9600};

    explicit OutputScheduler(bool paceAtLineSpeed) : m_pace(paceAtLineSpeed) {}

    void Push(const std::vector<std::uint8_t>& bytes, std::chrono::microseconds gapBefore,
              Clock::time_point now);

    // The bytes that may be written by now, oldest first; Consume the ones written.
    std::vector<std::uint8_t> Due(Clock::time_point now) const;
    void Consume(std::size_t count);

    // When the next byte not yet due becomes due; empty when nothing waits.
    std::optional<Clock::time_point> NextDue() const;
    bool Empty() const { return m_bytes.empty(); }

private:
    struct Pending {
        std::uint8_t byte;
        Clock::time_point due;
    };

    bool m_pace;
    std::deque<Pending> m_bytes;
    Clock::time_point m_lastDue{};
};

} // namespace dspsim
