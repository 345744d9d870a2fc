#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// The serial notifications an event loop was posted and has not handled yet: pushed from the
// listener thread, taken on the loop's.
class CPostedEvents {
public:
    void Push(std::uint32_t event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }
    // The oldest one; none when all were taken.
    std::optional<std::uint32_t> Take() {
        std::lock_guard lock(m_mutex);
        if (m_events.empty())
            return std::nullopt;
        const std::uint32_t event = m_events.front();
        m_events.pop_front();
        return event;
    }

private:
    std::mutex m_mutex;
    std::deque<std::uint32_t> m_events;
};
