// The graph from the keyboard: every key is one step of the drag path, through the same
// filter calls, the same change report and the same 500 ms notification as a drag.
#include "response/graph/CFStatic.h"

#include "model/CAudio_OutData.h"
#include "model/CEQ.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int kBandKeys = 6;
// Shift applies ten steps to both frequency and gain, while the Q keys always move one position.
constexpr int kCoarse = 10; // Shift: ten table steps, or 1 dB

// One decimal below 100 Hz and none from 100 Hz up, so 63.5 gives "63.5 Hz" and 1000 gives "1000
// Hz".
QString FreqText(double hz) {
    return QStringLiteral("%1 Hz").arg(hz, 0, 'f', hz < 100.0 ? 1 : 0);
}

} // namespace

// Keys reach at most six markers. On the output EQ page the last two filters are the crossover
// corners, so with eight filters only indices 0..5 are bands. The old selection is cleared before
// the new filter is taken, and Redraw shows the pick.
bool CFStatic::SelectBand(int k) {
    CEQ* eq = ModeEQ();
    if (eq == nullptr || k < 0 || k >= kBandKeys)
        return false;
    const int markers = m_nMode == ModeOutputEQ ? eq->GetCount() - kCrossoverFilters
                                                : eq->GetCount();
    if (k >= markers)
        return false;
    ClearSelection();
    m_pCurFilter = &eq->GetAt(k);
    m_nCurBand = k;
    Redraw();
    return true;
}

// Works only on the crossover page with an output chosen; a disabled corner cannot be picked.
// m_nCurBand takes the corner's own index in the output's filter list.
bool CFStatic::SelectCrossover(bool highPass) {
    if (m_nMode != ModeCrossover || m_pCurOutput == nullptr)
        return false;
    CFilter& c = highPass ? m_pCurOutput->GetHighPass() : m_pCurOutput->GetLowPass();
    if (!c.GetEnabled())
        return false;
    ClearSelection();
    m_pCurFilter = &c;
    m_nCurBand = highPass ? m_pCurOutput->GetHighPassIndex() : m_pCurOutput->GetLowPassIndex();
    Redraw();
    return true;
}

bool CFStatic::StepSelected(int freqSteps, int gainSteps, int qSteps) {
    if (m_pCurFilter == nullptr)
        return false;
    if (m_nMode == ModeCrossover)
        return freqSteps != 0 && StepCrossover(freqSteps);
    if (ModeEQ() == nullptr)
        return false;
    CFilter& c = *m_pCurFilter;
    const int oldIndex = c.GetFreqIndex();
    const int oldGain = c.GetGainCode();
    const int oldQ = c.GetQCode();
    // A band stops one short of the table's ends, which mean "off", as a dragged one does.
    const int index = std::clamp(oldIndex + freqSteps, kFreqIndexMin + 1, kFreqIndexMax - 1);
    // Gain moves in 0.1 dB codes within 0..kGainIndexMax, so repeated Down presses stop at the
    // lowest code instead of wrapping.
    const int gain = std::clamp(oldGain + gainSteps, 0, kGainIndexMax);
    c.SetFreq(FreqTable(index));
    c.SetGain(GainIndexToDb(gain));
    c.SetBypass(gain == kGainCodeZeroDb ? 1 : 0); // places marker and handles, recomputes
    // When the band shows no Q handles, qSteps is ignored and the Q code stays as it was.
    if (qSteps != 0 && HandlesActive(c))
        c.SetQIndex(std::clamp(oldQ + qSteps, 0, kQIndexMax));
    // Codes are compared rather than values, so a step clamped at an edge reports false and sends
    // no notification.
    const bool changed =
        index != oldIndex || gain != oldGain || c.GetQCode() != oldQ;
    if (changed)
        NoteChange();
    return changed;
}

// Clamping to the other corner lets the two meet but not cross. With the high-pass at index 10,
// the low-pass at 12 and +10 steps, the high-pass stops at 12.
bool CFStatic::StepCrossover(int freqSteps) {
    CFilter& c = *m_pCurFilter;
    const CFilter* other = OtherCrossover(c);
    if (other == nullptr)
        return false;
    const bool highPass = c.GetType() == kFilterHighPass;
    const int old = c.GetFreqIndex();
    // Neither corner passes the other; the table's ends switch them off.
    const int index = highPass ? std::clamp(old + freqSteps, kFreqIndexMin, other->GetFreqIndex())
                               : std::clamp(old + freqSteps, other->GetFreqIndex(), kFreqIndexMax);
    // An unchanged index skips the recompute and the change report.
    if (index == old)
        return false;
    c.SetFreq(FreqTable(index));
    c.PlaceMarker();
    // At the table's end the corner is off, so its response is cleared rather than calculated.
    const bool off = highPass ? index == kFreqIndexMin : index == kFreqIndexMax;
    if (off)
        c.ClearResponse();
    else
        c.CalcResponse();
    NoteChange();
    return true;
}

QString CFStatic::DescribeSelection() const {
    if (m_pCurFilter == nullptr)
        return {};
    const CFilter& c = *m_pCurFilter;
    const int index = c.GetFreqIndex();
    if (m_nMode == ModeCrossover) {
        const bool highPass = c.GetType() == kFilterHighPass;
        const bool off = highPass ? index == kFreqIndexMin : index == kFreqIndexMax;
        return QStringLiteral("%1: %2")
            .arg(highPass ? QStringLiteral("High-pass") : QStringLiteral("Low-pass"),
                 off ? QStringLiteral("off") : FreqText(c.GetFreq()));
    }
    // Bands are numbered from 1 for the reader, while m_nCurBand counts from 0.
    QString text = QStringLiteral("Band %1: %2, %3 dB")
                       .arg(m_nCurBand + 1)
                       .arg(FreqText(c.GetFreq()))
                       .arg(GainIndexToDb(c.GetGainCode()), 0, 'f', 1);
    if (HandlesActive(c))
        text += QStringLiteral(", Q %1").arg(c.GetQ(), 0, 'f', 2);
    if (c.GetBypass() != 0)
        text += QStringLiteral(", bypassed");
    return text;
}

void CFStatic::keyPressEvent(QKeyEvent* event) {
    // The first key press marks keyboard use and redraws, so the focus outline appears even when
    // the key itself changes nothing.
    if (!m_bKeyFocus) {
        m_bKeyFocus = true;
        Redraw();
    }
    const bool coarse = (event->modifiers() & Qt::ShiftModifier) != 0;
    const int freqStep = coarse ? kCoarse : 1;
    const int gainStep = coarse ? kCoarse : 1;
    const int key = event->key();
    // Keys 1 to 6 pick bands 0 to 5 directly, with no step applied.
    if (key >= Qt::Key_1 && key < Qt::Key_1 + kBandKeys) {
        SelectBand(key - Qt::Key_1);
        return;
    }
    // An arrow with nothing picked yet takes the first marker of the page.
    const auto picked = [this] {
        // Tries band 0, then the high-pass corner, then the low-pass one, and stops at the first
        // that succeeds, so the arrow then steps that marker.
        return m_pCurFilter != nullptr || SelectBand(0) || SelectCrossover(true) ||
               SelectCrossover(false);
    };
    switch (key) {
    case Qt::Key_H:
        SelectCrossover(true);
        return;
    case Qt::Key_L:
        SelectCrossover(false);
        return;
    case Qt::Key_Left:
        if (picked())
            StepSelected(-freqStep, 0, 0);
        return;
    case Qt::Key_Right:
        if (picked())
            StepSelected(freqStep, 0, 0);
        return;
    case Qt::Key_Up:
        if (picked())
            StepSelected(0, gainStep, 0);
        return;
    case Qt::Key_Down:
        if (picked())
            StepSelected(0, -gainStep, 0);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (picked())
            StepSelected(0, 0, 1);
        return;
    case Qt::Key_Minus:
        if (picked())
            StepSelected(0, 0, -1);
        return;
    default:
        // Keys not handled here go to the base class, so they can still reach the parent widgets.
        QWidget::keyPressEvent(event);
    }
}

void CFStatic::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const Qt::FocusReason r = event->reason();
    // Only tab, backtab and shortcut focus count as keyboard focus. A click does not set the flag
    // but keeps it if it was already set, and the redraw adds or removes the outline.
    if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason)
        m_bKeyFocus = true;
    Redraw();
}

void CFStatic::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Back from another window, the graph is as it was left.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_bKeyFocus = false;
    Redraw();
}

void CFStatic::AddFocusOutline(std::vector<Overlay>& out) const {
    // No outline in the all-curves view, without a selection, or unless the focus is both held and
    // came by the keyboard.
    if (!hasFocus() || !m_bKeyFocus || m_pCurFilter == nullptr || m_nMode == ModeAllCurves)
        return;
    if (m_nMode == ModeCrossover && !m_pCurFilter->GetEnabled())
        return;
    Overlay frame;
    // The marker's rectangle grown by one pixel on each side; outline makes it a thin frame around
    // the marker rather than a filled box.
    frame.box = QRect(m_pCurFilter->m_rcMarker.left, m_pCurFilter->m_rcMarker.top,
                      m_pCurFilter->m_rcMarker.Width(), m_pCurFilter->m_rcMarker.Height())
                    .adjusted(-1, -1, 1, 1);
    frame.fill = m_crFocus;
    frame.outline = true;
    out.push_back(frame);
}
