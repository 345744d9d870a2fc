// Loading the equaliser page of the main window from the current channel.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ControlIds.h"
#include "controls/CNumSpin.h"
#include "controls/CXPStyleButton.h"

#include <QComboBox>

#include <array>

namespace {

// Type code 0 is a peaking band and 1 is a low shelf; any other code is labelled Hi_Shelf. Input
// columns always show code 0, whatever type their band holds.
constexpr int kTypePeaking = 0;
constexpr int kTypeLowShelf = 1;

} // namespace

// Every control ID is worked out from column k. Each field's spin sits one ID after its edit: the
// frequency edit is at base + stride × k, the Q edit two IDs later and the gain edit four IDs
// later. For k = 2 the gain spin is base + 2 × stride + 5.
void CVexoDlg::LoadEqColumn(int k, const CFilter& band, bool bOutputSide) {
    const std::size_t col = static_cast<std::size_t>(k);
    const int freqEdit = ctl::kBandFieldBase + ctl::kBandFieldStride * k;
    const int qEdit = freqEdit + 2;
    const int gainEdit = freqEdit + 4;
    // Only output bands show the type they store. Input bands are always drawn as peaking, so
    // their Q controls are always the ones shown.
    const int type = bOutputSide ? band.GetType() : kTypePeaking;
    const bool peaking = type == kTypePeaking;
    SetItemText(ctl::kBandTypeFirst + k, peaking                 ? QStringLiteral("Parameter")
                                         : type == kTypeLowShelf ? QStringLiteral("Lo_Shelf")
                                                                 : QStringLiteral("Hi_Shelf"));
    SetButtonSelected(ctl::kBandIndicatorFirst + k, peaking);
    ShowItem(qEdit, peaking);
    ShowItem(qEdit + 1, peaking);
    // A shelving band shows its slope box in place of the Q edit and spin. The box is set to the
    // band's slope only when the box is visible.
    ShowItem(ctl::kBandSlopeBox[col], !peaking);
    if (!peaking)
        if (auto* box = GetDlgItemAs<QComboBox>(ctl::kBandSlopeBox[col]))
            box->setCurrentIndex(band.GetSlope());

    const int freq = band.GetFreqIndex();
    SetSpinPos(freqEdit + 1, freq);
    SetSpinPos(qEdit + 1, band.GetQCode());
    SetSpinPos(gainEdit + 1, band.GetGainCode());
    // A frequency at either off index disables both gain controls.
    const bool off = freq == kFreqOffLow || freq == kFreqOffHigh;
    EnableItem(gainEdit, !off);
    EnableItem(gainEdit + 1, !off);
    // An off or bypassed band shows 0.0 in the gain edit. The same flag colours the bypass button,
    // so the text and the colour agree.
    const bool lit = off || band.GetBypass() != 0;
    if (lit)
        SetItemText(gainEdit, QStringLiteral("0.0"));
    WithItem<CXPStyleButton>(ctl::kBandBypass[col], [lit](CXPStyleButton& b) {
        b.SetTextColor(lit ? kBypassLit : kBypassUnlit);
    });
}

// The pointer to the current input is set again before the columns load, so later edits reach the
// channel now selected.
void CVexoDlg::ShowInputEq() {
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    for (int k = 0; k < CAudio_InData::kBandCount; ++k)
        LoadEqColumn(k, m_pCurIn->GetBand(k), false);
    RefreshMuteButtons();
    RefreshRouteButtons();
}

void CVexoDlg::ShowOutputEq() {
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    for (int k = 0; k < CAudio_OutData::kBandCount; ++k)
        LoadEqColumn(k, m_pCurOut->GetBand(k), true);
    RefreshMuteButtons();
    RefreshRouteButtons();
}
