/*
 * Rebuilds frames from a byte stream. Feed appends bytes and notes when they came, and Process
 * looks for a preamble followed by a start byte. It then waits for the length byte and the whole
 * frame, checks the end byte and checksum, and emits the frame. A rejected candidate loses only
 * its start byte before the search resumes. Expire does the same when a frame stalls past
 * kGapTimeout after the last byte. Result counts the discarded bytes that are not preamble.
 */
#include "sim/FrameReader.h"

#include "sim/Protocol.h"

#include <algorithm>

namespace dspsim {

FrameReader::Result FrameReader::Feed(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    Result result;
    if (bytes.empty()) {
        return result;
    }
    // Only non-empty input moves the time that Deadline measures the gap from.
    m_lastByte = now;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    Process(result);
    return result;
}

FrameReader::Result FrameReader::Expire(Clock::time_point now) {
    Result result;
    const auto deadline = Deadline();
    if (deadline && now >= *deadline) {
        // Drop the stale start byte and look again: a later frame may sit inside the fragment.
        Skip(1, result);
        m_synced = false;
        Process(result);
    }
    return result;
}

std::optional<FrameReader::Clock::time_point> FrameReader::Deadline() const {
    // While still searching there is no partial frame to time out.
    if (!m_synced) {
        return std::nullopt;
    }
    return m_lastByte + kGapTimeout;
}

void FrameReader::Skip(std::size_t count, Result& result) {
    count = std::min(count, m_buffer.size());
    // The console's 0xFF preamble is expected between frames; only other bytes are news.
    result.skipped += static_cast<std::size_t>(
        std::count_if(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(count),
                      [](std::uint8_t b) { return b != proto::kPreamble; }));
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(count));
}

void FrameReader::Process(Result& result) {
    for (;;) {
        if (!m_synced) {
            std::size_t start = m_buffer.size();
            // Starts at 1 because a start byte counts only after a preamble; Skip drops everything
            // before it, preamble included, leaving the start byte at index 0.
            for (std::size_t i = 1; i < m_buffer.size(); ++i) {
                if (m_buffer[i] == proto::kFrameStart && m_buffer[i - 1] == proto::kPreamble) {
                    start = i;
                    break;
                }
            }
            if (start == m_buffer.size()) {
                // Keep a trailing 0xFF: the start byte may come with the next read.
                const bool keepLast = !m_buffer.empty() && m_buffer.back() == proto::kPreamble;
                Skip(m_buffer.size() - (keepLast ? 1 : 0), result);
                return;
            }
            Skip(start, result);
            m_synced = true;
        }
        if (m_buffer.size() < proto::kHeaderLength) {
            return;
        }
        // The header's last byte is the payload length, and total adds the framing around it.
        const std::size_t length = m_buffer[proto::kHeaderLength - 1];
        const std::size_t total = length + proto::kFrameOverhead;
        // A length beyond kMaxPayload marks a false start and is rejected before waiting for bytes
        // that may never come.
        if (length > proto::kMaxPayload) {
            Skip(1, result);
            m_synced = false;
            continue;
        }
        if (m_buffer.size() < total) {
            return;
        }
        const std::span<const std::uint8_t> bytes(m_buffer.data(), total);
        if (bytes[total - 1] != proto::kFrameEnd || bytes[total - 2] != SimFrame::Checksum(bytes)) {
            Skip(1, result);
            m_synced = false;
            continue;
        }
        SimFrame frame;
        frame.code = bytes[1];
        frame.device = bytes[2];
        frame.slot = bytes[3];
        frame.channel = bytes[4];
        frame.item = bytes[5];
        // The payload is the bytes after the header, up to but not including the checksum and end
        // byte.
        frame.payload.assign(bytes.begin() + proto::kHeaderLength, bytes.end() - 2);
        result.frames.push_back(std::move(frame));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
        m_synced = false;
    }
}

} // namespace dspsim
