#pragma once

#include "comm/ITrafficTap.h"
#include "comm/TrafficRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The monitor's memory of the line: the last records in a ring that is allocated once, each
// frame decoded as it is recorded. Records are numbered from 0 for the life of the log, so a
// viewer can tell which ones it has not shown yet and which ones have fallen out of the ring.
class CTrafficLog : public ITrafficTap {
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

    explicit CTrafficLog(std::size_t capacity = kDefaultCapacity);

    void FrameSent(std::span<const std::uint8_t> frame) override;
    void FrameReceived(std::span<const std::uint8_t> frame) override;
    void FrameFromOtherDevice(std::span<const std::uint8_t> frame, std::uint8_t asked) override;
    void FrameDamaged(std::span<const std::uint8_t> bytes, FrameDamage damage) override;
    // Trailing 0xFF bytes are the preamble of a frame still to come, not noise.
    void BytesDiscarded(std::span<const std::uint8_t> bytes) override;

    // The record appended, or nullptr while paused.
    TrafficRecord* Append(TraceDirection direction, TraceKind kind,
                          std::span<const std::uint8_t> bytes,
                          FrameDamage damage = FrameDamage::None, std::int64_t timeMicros = 0);

    std::size_t Capacity() const { return m_Ring.size(); }
    // Number of the next record; every record below it has been recorded.
    std::uint64_t End() const { return m_nEnd; }
    // Number of the oldest record still held.
    std::uint64_t Begin() const { return m_nBegin; }
    std::size_t Size() const { return static_cast<std::size_t>(m_nEnd - m_nBegin); }
    // Begin() <= number < End().
    const TrafficRecord& At(std::uint64_t number) const;
    // Forgets every record held and the counts; numbering goes on.
    void Clear();
    // Records of one kind since the last Clear (also those that fell out of the ring).
    std::uint64_t Count(TraceKind kind) const { return m_aCount[static_cast<std::size_t>(kind)]; }

    // While paused nothing is recorded.
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }

    // One line per record held, each ended by '\n'.
    std::string CaptureText() const;
    // The line of one record (time stamp first), without a line end. A reply from another
    // device than asked ends in "  <- from another device: ID 1 was asked".
    static void AppendLine(std::string& out, const TrafficRecord& record);

private:
    std::vector<TrafficRecord> m_Ring;
    std::uint64_t m_nBegin = 0;
    std::uint64_t m_nEnd = 0;
    bool m_bPaused = false;
    std::array<std::uint64_t, 3> m_aCount{};
};
