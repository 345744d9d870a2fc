/*
 * Queues outgoing bytes, each with a due time. Push schedules them, Due lists the ready prefix
 * without removing it, and Consume drops only what the caller actually wrote, so after a short
 * write the rest stays queued.
 */
#include "sim/OutputScheduler.h"

#include <algorithm>

namespace dspsim {

void OutputScheduler::Push(const std::vector<std::uint8_t>& bytes,
                           std::chrono::microseconds gapBefore, Clock::time_point now) {
    if (bytes.empty()) {
        return;
    }
    const auto step =
        m_pace ? std::chrono::duration_cast<Clock::duration>(kByteTime) : Clock::duration::zero();
    // A new piece starts no earlier than one byte time after the previous piece's last byte, then
    // waits gapBefore more. Without pacing, step is zero, so only now and the gap count.
    Clock::time_point due = std::max(now, m_lastDue + step) + gapBefore;
    for (const std::uint8_t b : bytes) {
        m_bytes.push_back({b, due});
        m_lastDue = due;
        due += step;
    }
}

std::vector<std::uint8_t> OutputScheduler::Due(Clock::time_point now) const {
    std::vector<std::uint8_t> due;
    for (const auto& p : m_bytes) {
        if (p.due > now) {
            break;
        }
        due.push_back(p.byte);
    }
    return due;
}

void OutputScheduler::Consume(std::size_t count) {
    count = std::min(count, m_bytes.size());
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

std::optional<OutputScheduler::Clock::time_point> OutputScheduler::NextDue() const {
    if (m_bytes.empty()) {
        return std::nullopt;
    }
    return m_bytes.front().due;
}

} // namespace dspsim
