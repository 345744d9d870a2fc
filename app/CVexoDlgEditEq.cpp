// Editing the six equaliser bands of the selected channel.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ControlIds.h"

#include <QComboBox>

#include <cassert>

namespace {

constexpr int kGainFlat = 200; // gain code of 0.0 dB
constexpr int kShelfTypes = 3; // peaking, low shelf, high shelf

// Each band owns six consecutive control ids: frequency edit and spin, Q edit and spin, then gain
// edit and spin. For example, band 2's gain spinner is kBandFieldBase + 2 * kBandFieldStride + 5.
int FreqEdit(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k;
}
int FreqSpin(int k) {
    return FreqEdit(k) + 1;
}
int QEdit(int k) {
    return FreqEdit(k) + 2;
}
int QSpin(int k) {
    return FreqEdit(k) + 3;
}
int GainEdit(int k) {
    return FreqEdit(k) + 4;
}
int GainSpin(int k) {
    return FreqEdit(k) + 5;
}
// These two frequency indices, one at each end of the table, mark a band as off.
bool IsOff(int index) {
    return index == kFreqOffLow || index == kFreqOffHigh;
}

} // namespace

// A band leaving an off position gets its gain controls back. Its flat flag was set by the
// off position: it follows the gain again, so the band sounds as the controls show it.
void CVexoDlg::RestoreBandGain(int k) {
    CFilter& band = CurBand(k);
    const int code = band.GetGainCode();
    band.SetGainIndex(code);
    PutSpin(GainSpin(k), code);
    EnableItem(GainEdit(k), true);
    EnableItem(GainSpin(k), true);
    // The bypass button is lit exactly when the gain code is the 0 dB code.
    SetBypassLit(k, code == kGainFlat);
}

void CVexoDlg::OnBandFreqSpin(int k) {
    assert(EditSide());
    CFilter& band = CurBand(k);
    int p = GetSpin(FreqSpin(k));
    // This check must run before SetFreqIndex, because it tests the frequency the band is leaving.
    if (IsOff(band.GetFreqIndex()))
        RestoreBandGain(k);
    // A spinner never switches a band off.
    if (p == kFreqOffLow) {
        // Pushing the spinner back one step keeps the control and the model on the same index.
        p = kFreqOffLow + 1;
        PutSpin(FreqSpin(k), p);
    } else if (p == kFreqOffHigh) {
        p = kFreqOffHigh - 1;
        PutSpin(FreqSpin(k), p);
    }
    band.SetFreqIndex(p);
    m_Graph.Redraw();
    SendBand(band);
}

void CVexoDlg::OnBandFreqEdit(int k) {
    assert(EditSide());
    if (!TakeFieldChange(FreqEdit(k)))
        return;
    CFilter& band = CurBand(k);
    const int p = GetSpin(FreqSpin(k));
    // When the value is unchanged, nothing is sent and only the change flag is cleared.
    if (p != band.GetFreqIndex()) {
        if (IsOff(band.GetFreqIndex()))
            RestoreBandGain(k);
        band.SetFreqIndex(p);
        m_Graph.Redraw();
        SendBand(band);
    }
    ClearFieldChange(FreqEdit(k));
}

void CVexoDlg::OnBandQSpin(int k) {
    assert(EditSide());
    CFilter& band = CurBand(k);
    band.SetQIndex(GetSpin(QSpin(k)));
    m_Graph.Redraw();
    SendBand(band);
}

void CVexoDlg::OnBandQEdit(int k) {
    assert(EditSide());
    if (!TakeFieldChange(QEdit(k)))
        return;
    CFilter& band = CurBand(k);
    const int p = GetSpin(QSpin(k));
    // Unlike the Q spinner, a commit with an unchanged Q sends nothing.
    if (p != band.GetQCode()) {
        band.SetQIndex(p);
        m_Graph.Redraw();
        SendBand(band);
    }
    ClearFieldChange(QEdit(k));
}

void CVexoDlg::OnBandGainSpin(int k) {
    assert(EditSide());
    CFilter& band = CurBand(k);
    const int g = GetSpin(GainSpin(k));
    band.SetGainIndex(g);
    m_Graph.Redraw();
    SendBand(band);
    SetBypassLit(k, g == kGainFlat);
}

void CVexoDlg::OnBandGainEdit(int k) {
    assert(EditSide());
    if (!TakeFieldChange(GainEdit(k)))
        return;
    CFilter& band = CurBand(k);
    const int g = GetSpin(GainSpin(k));
    band.SetGainIndex(g);
    m_Graph.Redraw();
    SendBand(band);
    ClearFieldChange(GainEdit(k));
    SetBypassLit(k, g == kGainFlat);
}

void CVexoDlg::OnBandBypass(int k) {
    assert(EditSide());
    CFilter& band = CurBand(k);
    // The button toggles between the stored bypass states 1 and 0.
    if (band.GetBypass() != 0) {
        // An off band or a 0 dB band has nothing to switch on.
        if (IsOff(band.GetFreqIndex()) || band.GetGainCode() == kGainFlat)
            return;
        // The spinner goes back to the stored code, which also rewrites the field that showed
        // "0.0".
        PutSpin(GainSpin(k), band.GetGainCode());
        band.SetBypass(0);
        SetBypassLit(k, false);
    } else {
        // The stored gain and the spinner stay: switching on again brings them back.
        SetItemText(GainEdit(k), QStringLiteral("0.0"));
        band.SetBypass(1);
        SetBypassLit(k, true);
    }
    m_Graph.Redraw();
    SendBand(band);
}

void CVexoDlg::ShowBandLook(int k, int type, int slope) {
    // A peaking band shows its Q controls, and a shelf shows the slope box in their place.
    const bool peaking = type == kFilterPeak;
    ShowItem(QEdit(k), peaking);
    ShowItem(QSpin(k), peaking);
    const int box = ctl::kBandSlopeBox[static_cast<std::size_t>(k)];
    ShowItem(box, !peaking);
    if (peaking) {
        PutSpin(QSpin(k), CurBand(k).GetQCode());
        SetItemText(ctl::kBandTypeFirst + k, QStringLiteral("Parameter"));
    } else {
        WithItem<QComboBox>(box, [slope](QComboBox& c) { c.setCurrentIndex(slope); });
        SetItemText(ctl::kBandTypeFirst + k, type == kFilterLowShelf ? QStringLiteral("Lo_Shelf")
                                                                     : QStringLiteral("Hi_Shelf"));
    }
    SetSelectedState(ctl::kBandIndicatorFirst + k, peaking);
}

void CVexoDlg::OnBandType(int k) {
    assert(EditSide());
    // Input bands are always peaking bands.
    if (m_bInputPage != 0)
        return;
    CFilter& band = CurBand(k);
    // The type code cycles 0 → 1 → 2 → 0 over the three types.
    const int t = (band.GetType() + 1) % kShelfTypes;
    ShowBandLook(k, t, band.GetSlope());
    band.SetType(t);
    m_Graph.Redraw();
    SendBand(band);
}

void CVexoDlg::OnBandSlope(int k) {
    assert(EditSide());
    if (m_bInputPage != 0)
        return;
    auto* box = GetDlgItemAs<QComboBox>(ctl::kBandSlopeBox[static_cast<std::size_t>(k)]);
    if (box == nullptr)
        return;
    CFilter& band = CurBand(k);
    const int s = box->currentIndex();
    // The box reports -1 when nothing is selected; that case and an unchanged slope both send
    // nothing.
    if (s < 0 || s == band.GetSlope())
        return;
    band.SetSlope(s);
    m_Graph.Redraw();
    SendBand(band);
}

void CVexoDlg::OnEqBandDragged(int k) {
    assert(EditSide());
    // The bound uses the input band count for both sides.
    if (k < 0 || k >= CAudio_InData::kBandCount)
        return;
    // The graph has written the band already: send it, then show it.
    CFilter& band = CurBand(k);
    SendBand(band);
    // A dragged band gets its gain controls back even if it had been off.
    EnableItem(GainEdit(k), true);
    EnableItem(GainSpin(k), true);
    PutSpin(QSpin(k), band.GetQCode());
    PutSpin(FreqSpin(k), band.GetFreqIndex());
    PutSpin(GainSpin(k), band.GetGainCode());
    SetBypassLit(k, band.GetGainCode() == kGainFlat);
}
