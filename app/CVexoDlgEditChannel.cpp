// Editing the channel settings that are not filters: delay, polarity, input mode, on, gain
// with its fader, routing, limiter, and the mute and routing panels of the bottom strip.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CXScrollBar.h"

#include <array>
#include <cassert>
#include <charconv>
#include <string>

namespace {

constexpr int kDelayUnits = 3;
constexpr int kAttackFineEnd = 6; // attack positions above this show whole milliseconds

// Each output owns four consecutive ids from kRouteBase, in reverse input order. Output 1 with
// input 0 gives kRouteBase + 7, and with input 3 it gives kRouteBase + 4.
int MatrixId(int output, int input) {
    return ctl::kRouteBase + 4 * output + (3 - input);
}

} // namespace

void CVexoDlg::OnDelaySpin() {
    assert(EditSide());
    // The spinner takes over a value still being typed into its field.
    const int d = GetSpin(ctl::kDelaySpin);
    m_Shown.delay = d;
    if (m_bInputPage != 0) {
        // The current-channel pointer is fetched again from its index on every edit, so it always
        // matches the selected channel.
        m_pCurIn = &m_Data.GetIn(m_nCurIn);
        m_pCurIn->SetDelay(d);
        // Delay, polarity, on and mode all travel in the settings block, and the output's gain and
        // route do as well.
        SendInputBlock(m_pCurIn->GetSettingsBlock());
    } else {
        m_pCurOut = &m_Data.GetOut(m_nCurOut);
        m_pCurOut->SetDelay(d);
        SendOutputBlock(m_pCurOut->GetSettingsBlock());
    }
}

void CVexoDlg::OnDelayEdit() {
    assert(EditSide());
    if (!TakeFieldChange(ctl::kDelayEdit))
        return;
    // The typed value has already reached the spinner, so the spin handler does the work and the
    // change flag is cleared afterwards.
    OnDelaySpin();
    ClearFieldChange(ctl::kDelayEdit);
}

void CVexoDlg::OnDelayUnit() {
    static const std::array<QString, kDelayUnits> kText{QStringLiteral("ms"), QStringLiteral("Ft"),
                                                        QStringLiteral("M")};
    // The unit cycles 0 → 1 → 2 → 0; only the display changes, and nothing is sent.
    m_nDelayUnit = (m_nDelayUnit + 1) % kDelayUnits;
    SetItemText(ctl::kDelayUnit, kText[static_cast<std::size_t>(m_nDelayUnit)]);
    // The unit is the window's own: the same position, shown in the new unit.
    WithItem<CNumEdit>(ctl::kDelayEdit, [this](CNumEdit& e) { e.SetKind(m_nDelayUnit); });
}

void CVexoDlg::OnPolarity() {
    assert(EditSide());
    // Polarity toggles between 0 and 1, and 1 shows as "POL+".
    m_Shown.polarity = m_Shown.polarity != 0 ? 0 : 1;
    SetItemText(ctl::kPolarity,
                m_Shown.polarity != 0 ? QStringLiteral("POL+") : QStringLiteral("POL--"));
    const auto polarity = static_cast<std::uint8_t>(m_Shown.polarity);
    if (m_bInputPage != 0) {
        m_pCurIn = &m_Data.GetIn(m_nCurIn);
        m_pCurIn->SetPolarity(polarity);
        SendInputBlock(m_pCurIn->GetSettingsBlock());
    } else {
        m_pCurOut = &m_Data.GetOut(m_nCurOut);
        m_pCurOut->SetPolarity(polarity);
        SendOutputBlock(m_pCurOut->GetSettingsBlock());
    }
}

void CVexoDlg::OnInputMode() {
    assert(EditSide());
    m_Shown.mode = m_Shown.mode != 0 ? 0 : 1;
    SetSelectedState(ctl::kModeA, m_Shown.mode == 0);
    SetSelectedState(ctl::kModeB, m_Shown.mode != 0);
    // The mode buttons follow the shown state on either page, but the model and the processor
    // change only on the input page.
    if (m_bInputPage == 0)
        return;
    // All four inputs always carry the same mode.
    for (int k = 0; k < m_Data.GetInCount(); ++k) {
        m_pCurIn = &m_Data.GetIn(k);
        m_pCurIn->SetMode(static_cast<std::uint8_t>(m_Shown.mode));
        SendInputBlock(m_pCurIn->GetSettingsBlock());
    }
    // The loop leaves the pointer on the last input, so it is put back on the selected one.
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
}

void CVexoDlg::OnInputOn() {
    assert(EditSide());
    if (m_bInputPage == 0)
        return;
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    // This toggle assumes the stored value is 0 or 1: 1 becomes 0 and 0 becomes 1.
    const int v = 1 - m_pCurIn->GetOn();
    m_pCurIn->SetOn(static_cast<std::uint8_t>(v));
    m_Shown.on = v;
    SetSelectedState(ctl::kInputOn, v != 0);
    SendInputBlock(m_pCurIn->GetSettingsBlock());
}

void CVexoDlg::OnOutputOn() {
    assert(EditSide());
    if (m_bOutputPage == 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    const int v = 1 - m_pCurOut->GetOn();
    m_pCurOut->SetOn(static_cast<std::uint8_t>(v));
    m_Shown.on = v;
    SetSelectedState(ctl::kOutputOn, v != 0);
    SendOutputBlock(m_pCurOut->GetSettingsBlock());
}

void CVexoDlg::OnGainSpin() {
    assert(EditSide());
    if (m_bOutputPage == 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    const int g = GetSpin(ctl::kGainSpin);
    m_Shown.gain = g;
    m_pCurOut->SetGain(static_cast<std::uint8_t>(g));
    // The fader runs opposite to the gain. Gain 0 puts it at position kGainPositions, and higher
    // gains sit at smaller positions.
    PutFader(kGainPositions - g);
    // The output's curve includes its gain.
    m_Graph.Redraw();
    SendOutputBlock(m_pCurOut->GetSettingsBlock());
}

void CVexoDlg::OnGainEdit() {
    assert(EditSide());
    if (m_bOutputPage == 0 || !TakeFieldChange(ctl::kGainEdit))
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    const int g = GetSpin(ctl::kGainSpin);
    m_Shown.gain = g;
    PutFader(kGainPositions - g);
    m_pCurOut->SetGain(static_cast<std::uint8_t>(g));
    m_Graph.Redraw();
    SendOutputBlock(m_pCurOut->GetSettingsBlock());
    ClearFieldChange(ctl::kGainEdit);
}

void CVexoDlg::OnGainFader(int code, QWidget& bar) {
    auto* fader = qobject_cast<CXScrollBar*>(&bar);
    // End-of-scroll notifications, bars that belong to another parent and pages other than the
    // output page are all ignored.
    if (fader == nullptr || code == CXScrollBar::SB_ENDSCROLL || fader->parentWidget() != this ||
        m_bOutputPage == 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    const int g = kGainPositions - fader->GetPos();
    // Repeated scroll notifications at the same position send nothing.
    if (g == m_pCurOut->GetGain())
        return;
    m_Shown.gain = g;
    m_pCurOut->SetGain(static_cast<std::uint8_t>(g));
    PutSpin(ctl::kGainSpin, g);
    SendOutputBlock(m_pCurOut->GetSettingsBlock());
    m_Graph.Redraw();
}

void CVexoDlg::OnRouteInput(int i) {
    assert(EditSide());
    if (m_bOutputPage == 0 || i < 0 || i >= static_cast<int>(kRouteButtons.size()))
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    // The route is a bit mask with bit i for input i, and XOR flips one bit: route 0b0101 with i =
    // 1 becomes 0b0111.
    const int r = m_pCurOut->GetRoute() ^ (1 << i);
    const bool on = (r & (1 << i)) != 0;
    SetSelectedState(kRouteButtons[static_cast<std::size_t>(i)], on);
    // The page's route button and the bottom strip's matrix cell are kept in step.
    SetSelectedState(MatrixId(m_nCurOut, i), on);
    m_Shown.route = r;
    m_pCurOut->SetRoute(static_cast<std::uint8_t>(r));
    // The routed inputs' equalisers are part of the output's curve.
    m_Graph.Redraw();
    SendOutputBlock(m_pCurOut->GetSettingsBlock());
}

void CVexoDlg::OnThresholdSpin() {
    assert(EditSide());
    if (m_bOutputPage == 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    m_pCurOut->SetLimThreshold(static_cast<std::uint8_t>(GetSpin(ctl::kThresholdSpin)));
    // The limiter has its own block, separate from the settings block.
    SendOutputBlock(m_pCurOut->GetLimiterBlock());
}

void CVexoDlg::OnAttackSpin() {
    assert(EditSide());
    if (m_bOutputPage == 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    m_pCurOut->SetLimAttack(static_cast<std::uint8_t>(GetSpin(ctl::kAttackSpin)));
    // The release is shown as a multiple of the attack, so a new attack rewrites the release text.
    ShowReleaseText();
    SendOutputBlock(m_pCurOut->GetLimiterBlock());
}

void CVexoDlg::OnLimiterEdit(int editId, bool attack) {
    if (m_bOutputPage == 0 || !TakeFieldChange(editId))
        return;
    if (attack)
        OnAttackSpin();
    else
        OnThresholdSpin();
    ClearFieldChange(editId);
}

void CVexoDlg::OnThresholdEdit() {
    OnLimiterEdit(ctl::kThresholdEdit, false);
}

void CVexoDlg::OnAttackEdit() {
    OnLimiterEdit(ctl::kAttackEdit, true);
}

void CVexoDlg::OnReleaseSpin() {
    assert(EditSide());
    if (m_bOutputPage == 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    ShowReleaseText();
    SendOutputBlock(m_pCurOut->GetLimiterBlock());
}

void CVexoDlg::ShowReleaseText() {
    struct Release {
        int times;
        const char* prefix;
    };
    static constexpr std::array<Release, 6> kRelease{
        {{2, "2X ("}, {4, "4X ("}, {6, "6X ("}, {8, "8X ("}, {16, "16X ("}, {32, "32X ("}}};
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    const int r = GetSpin(ctl::kReleaseSpin);
    // An out-of-range release position leaves both the model and the text unchanged.
    if (r < 0 || r >= static_cast<int>(kRelease.size()))
        return;
    // Storing the release happens here, so both the release and the attack handlers rely on this
    // call.
    m_pCurOut->SetLimRelease(static_cast<std::uint8_t>(r));
    const Release& rel = kRelease[static_cast<std::size_t>(r)];
    const std::string attack = GetItemText(ctl::kAttackEdit).trimmed().toStdString();
    const char* first = attack.data();
    const char* last = attack.data() + attack.size();
    QString time;
    // Read as the field shows it, '.' whatever the locale.
    if (GetSpin(ctl::kAttackSpin) > kAttackFineEnd) {
        int n = 0;
        // If the field does not parse, n stays 0 and the text shows 0.
        std::from_chars(first, last, n);
        time = QString::number(rel.times * n);
    } else {
        double x = 0.0;
        std::from_chars(first, last, x);
        time = QString::number(rel.times * x, 'f', 1);
    }
    SetItemText(ctl::kReleaseEdit, QString::fromLatin1(rel.prefix) + time + QStringLiteral("ms)"));
}

// ch is one flat index over all channels, inputs first and then outputs.
void CVexoDlg::QueueChannelSettings(int ch) {
    if (m_bConnected == 0)
        return;
    // Any channel, not only the current one; a whole-program read does not hold this back.
    if (ch < m_Data.GetInCount())
        m_Command.QueueFrame(m_Data.GetIn(ch).BuildSettingsFrame());
    else
        m_Command.QueueFrame(m_Data.GetOut(ch - m_Data.GetInCount()).BuildSettingsFrame());
    JournalChannel(ch);
}

void CVexoDlg::OnMuteButton(int ch) {
    const int inputs = m_Data.GetInCount();
    // ch uses the same flat numbering as QueueChannelSettings, and kMuteFirst + ch is its button.
    if (ch < 0 || ch >= inputs + m_Data.GetOutCount())
        return;
    int v = 0;
    if (ch < inputs) {
        CAudio_InData& in = m_Data.GetIn(ch);
        v = 1 - in.GetOn();
        in.SetOn(static_cast<std::uint8_t>(v));
    } else {
        CAudio_OutData& out = m_Data.GetOut(ch - inputs);
        v = 1 - out.GetOn();
        out.SetOn(static_cast<std::uint8_t>(v));
    }
    SetSelectedState(ctl::kMuteFirst + ch, v != 0);
    QueueChannelSettings(ch);
}

void CVexoDlg::OnMatrix(int o, int i) {
    if (o < 0 || o >= m_Data.GetOutCount() || i < 0 || i >= static_cast<int>(kRouteButtons.size()))
        return;
    CAudio_OutData& out = m_Data.GetOut(o);
    const int r = out.GetRoute() ^ (1 << i);
    const bool on = (r & (1 << i)) != 0;
    out.SetRoute(static_cast<std::uint8_t>(r));
    m_Graph.Redraw();
    // The page's route button mirrors the change only when this output is the selected one; the
    // matrix cell always does.
    if (o == m_nCurOut) {
        m_Shown.route = r;
        SetSelectedState(kRouteButtons[static_cast<std::size_t>(i)], on);
    }
    SetSelectedState(MatrixId(o, i), on);
    QueueChannelSettings(m_Data.GetInCount() + o);
}
