#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// Watches the count of damaged frames of a connection and says when the line is in trouble:
// "Line trouble: 5 damaged frames in the last 10 s". The news stays until a whole window has
// passed without damage. Times in milliseconds of any steady clock.
class CLineHealth {
public:
    static constexpr std::int64_t kWindowMs = 10000;
    // A pause in the looks longer than this (no connection meanwhile) starts afresh.
    static constexpr std::int64_t kGapMs = 2000;

    // The status text after this look: empty while the line is healthy.
    const std::string& Update(std::uint64_t damagedTotal, std::int64_t nowMs);
    const std::string& GetText() const { return m_strText; }
    bool IsTroubled() const { return !m_strText.empty(); }

private:
    std::deque<std::int64_t> m_Damage; // when each damaged frame of the window was seen
    std::uint64_t m_nSeen = 0;
    std::int64_t m_nLastLook = 0;
    bool m_bStarted = false;
    std::string m_strText;
};
