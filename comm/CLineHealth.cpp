#include "comm/CLineHealth.h"

namespace {
// More damage than this inside one window says nothing new; the count is shown capped.
constexpr std::size_t kMaxRemembered = 1000;
} // namespace

const std::string& CLineHealth::Update(std::uint64_t damagedTotal, std::int64_t nowMs) {
    if (!m_bStarted || nowMs - m_nLastLook > kGapMs || damagedTotal < m_nSeen) {
        // Damage while nobody looked (a search, no connection) is not this connection's.
        m_nSeen = damagedTotal;
        m_bStarted = true;
    }
    m_nLastLook = nowMs;
    for (; m_nSeen < damagedTotal; ++m_nSeen) {
        m_Damage.push_back(nowMs);
        if (m_Damage.size() > kMaxRemembered)
            m_Damage.pop_front();
    }
    while (!m_Damage.empty() && nowMs - m_Damage.front() >= kWindowMs)
        m_Damage.pop_front();
    if (m_Damage.empty()) {
        m_strText.clear();
    } else {
        const std::size_t n = m_Damage.size();
        m_strText = "Line trouble: " + std::to_string(n) + (n == 1 ? " damaged frame" : " damaged frames") +
                    " in the last " + std::to_string(kWindowMs / 1000) + " s";
    }
    return m_strText;
}
