// Control notifications of the main window, routed to the handler of each control.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ControlIds.h"
#include "controls/CXScrollBar.h"
#include "response/graph/IGraphOwner.h"

#include <algorithm>
#include <cassert>

namespace {

// Notification codes that mean "act": a click, a spinner step or a committed field (0), and
// a drop-down list's new selection (1).
constexpr int kNotifyAct = 0;
// Honoured only for the band slope boxes; every other control acts only on kNotifyAct.
constexpr int kSelChange = 1;

constexpr int kMuteEnd = ctl::kMuteFirst + 12;                                  // 1196
// Thirty-two route buttons, four for each output.
constexpr int kMatrixEnd = ctl::kRouteBase + 32;                                // 1228

// Position of id in ids, or -1 if it is absent.
template <std::size_t N> int IndexOf(const std::array<int, N>& ids, int id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

} // namespace

// Maps a control ID and notification code to its handler. The band slope boxes are checked first
// because they also act on a selection change; then the ID ranges, then the single controls.
void CVexoDlg::DispatchCommand(int id, int code) {
    if (const int k = IndexOf(ctl::kBandSlopeBox, id); k >= 0) {
        if (code == kNotifyAct || code == kSelChange)
            OnBandSlope(k);
        return;
    }
    // Anything else, a field's text change on each keystroke included, is not an edit.
    if (code != kNotifyAct)
        return;
    if (id >= ctl::kBandFieldBase && id < kBandFieldsEnd) {
        // Each band has kBandFieldStride consecutive IDs. Example: id = kBandFieldBase + 2·stride
        // + 3 gives band 2, remainder 3, so OnBandQSpin(2).
        const int k = (id - ctl::kBandFieldBase) / ctl::kBandFieldStride;
        switch ((id - ctl::kBandFieldBase) % ctl::kBandFieldStride) {
        case 0: OnBandFreqEdit(k); break;
        case 1: OnBandFreqSpin(k); break;
        case 2: OnBandQEdit(k); break;
        case 3: OnBandQSpin(k); break;
        case 4: OnBandGainEdit(k); break;
        default: OnBandGainSpin(k); break;
        }
        return;
    }
    if (const int k = IndexOf(ctl::kBandBypass, id); k >= 0) {
        OnBandBypass(k);
        return;
    }
    // Six band type buttons, passed on by their offset from kBandTypeFirst.
    if (id >= ctl::kBandTypeFirst && id < ctl::kBandTypeFirst + 6) {
        OnBandType(id - ctl::kBandTypeFirst);
        return;
    }
    if (id >= ctl::kMuteFirst && id < kMuteEnd) {
        OnMuteButton(id - ctl::kMuteFirst);
        return;
    }
    if (id >= ctl::kRouteBase && id < kMatrixEnd) {
        // Output o's buttons are D, C, B, A from 1196 + 4o on.
        const int offset = id - ctl::kRouteBase;
        // The order is reversed within each output. Example: offset 5 gives output 1 and 3 − 1 =
        // 2, and offset 4 gives output 1 and 3 (button D).
        OnMatrix(offset / 4, 3 - offset % 4);
        return;
    }
    switch (id) {
    case ctl::kHpfFreqSpin: OnHpfFreqSpin(); break;
    case ctl::kLpfFreqSpin: OnLpfFreqSpin(); break;
    case ctl::kHpfFreqEdit: OnHpfFreqEdit(); break;
    case ctl::kLpfFreqEdit: OnLpfFreqEdit(); break;
    case ctl::kHpfFamily: OnHpfFamily(); break;
    case ctl::kLpfFamily: OnLpfFamily(); break;
    case ctl::kHpfSlope: OnHpfSlope(); break;
    case ctl::kLpfSlope: OnLpfSlope(); break;
    case ctl::kHpfEnable: OnHpfShow(); break;
    case ctl::kLpfEnable: OnLpfShow(); break;
    case ctl::kDelaySpin: OnDelaySpin(); break;
    case ctl::kDelayEdit: OnDelayEdit(); break;
    case ctl::kDelayUnit: OnDelayUnit(); break;
    case ctl::kPolarity: OnPolarity(); break;
    // Both mode buttons go to one handler; any ID not listed falls to default and is ignored.
    case ctl::kModeA:
    case ctl::kModeB: OnInputMode(); break;
    case ctl::kInputOn: OnInputOn(); break;
    case ctl::kOutputOn: OnOutputOn(); break;
    case ctl::kGainSpin: OnGainSpin(); break;
    case ctl::kGainEdit: OnGainEdit(); break;
    case ctl::kRouteInA: OnRouteInput(0); break;
    case ctl::kRouteInB: OnRouteInput(1); break;
    case ctl::kRouteInC: OnRouteInput(2); break;
    case ctl::kRouteInD: OnRouteInput(3); break;
    case ctl::kThresholdSpin: OnThresholdSpin(); break;
    case ctl::kThresholdEdit: OnThresholdEdit(); break;
    case ctl::kAttackSpin: OnAttackSpin(); break;
    case ctl::kAttackEdit: OnAttackEdit(); break;
    case ctl::kReleaseSpin: OnReleaseSpin(); break;
    default: break;
    }
}

// The undo step is labelled "gain" before the fader changes the gain, so the change is recorded in
// that step.
void CVexoDlg::OnVScroll(int code, int, QWidget& bar) {
    NoteUndoEdit("gain");
    OnGainFader(code, bar);
    // A fader drag is one step, closed when the fader is let go.
    if (code == CXScrollBar::SB_ENDSCROLL)
        CommitUndoStep();
}

// Precondition: EditSide() holds. The page that is showing decides whether the drag moved an
// equaliser band or the crossover.
void CVexoDlg::OnFilterDragged(int filterIndex) {
    assert(EditSide());
    if (m_bEqPage != 0)
        OnEqBandDragged(filterIndex);
    else
        OnXoverDragged();
}
