// The window's side of the line diagnostics: the traffic monitor (View menu, Ctrl+T) and the
// status line's news on damaged frames.
#include "app/CVexoDlg.h"

#include <chrono>
#include <cstdlib>

void CVexoDlg::OnMonitorButton() {
    if (!m_pMonitor) {
        m_pMonitor = std::make_unique<CTrafficMonitor>(m_Command, this);
        m_pMonitor->SetCaptureFolder(m_szStartDir);
    }
    m_pMonitor->Open();
}

void CVexoDlg::UpdateRoundTrip() {
    // Small changes are noise; repainting the status bar for them on every tick is not worth it.
    constexpr int kShownStepMs = 5;
    const int now = m_Command.GetRoundTripMs();
    if (now < 0 || (m_nRoundTripShown >= 0 && std::abs(now - m_nRoundTripShown) < kShownStepMs))
        return;
    m_nRoundTripShown = now;
    emit StatusChanged();
}

void CVexoDlg::UpdateLineHealth() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    const std::string& text = m_LineHealth.Update(m_Command.GetDamagedFrames(), now);
    // Other news on the line (a verification, say) is left alone.
    const bool ours = !m_strLineHealthShown.empty() && GetStatus() == m_strLineHealthShown;
    if (text.empty()) {
        if (ours)
            ShowStatus({});
        m_strLineHealthShown.clear();
        return;
    }
    // New damage is told at once; news put up meanwhile by others stays until the count changes.
    if (text != m_strLineHealthShown) {
        ShowStatus(text, true); // stays while the damage lasts
        m_strLineHealthShown = text;
    }
}
