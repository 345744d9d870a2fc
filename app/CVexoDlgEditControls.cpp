// Control access shared by the editing handlers: spinner positions, pending field changes,
// lit and selected states, and the fader.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"

#include <cassert>

namespace {


} // namespace

bool CVexoDlg::EditSide() const {
    return m_bInputPage + m_bOutputPage == 1;
}

CFilter& CVexoDlg::CurBand(int k) {
    assert(EditSide());
    if (m_bInputPage != 0) {
        m_pCurIn = &m_Data.GetIn(m_nCurIn);
        return m_pCurIn->GetBand(k);
    }
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    return m_pCurOut->GetBand(k);
}

void CVexoDlg::SendBand(const CFilter& band) {
    if (m_bInputPage != 0)
        SendInputBlock(band.GetBandNo());
    else
        SendOutputBlock(band.GetBandNo());
}

int CVexoDlg::GetSpin(int spinId) {
    auto* spin = GetDlgItemAs<CNumSpin>(spinId);
    return spin != nullptr ? spin->GetPos() : 0;
}

void CVexoDlg::PutSpin(int spinId, int pos) {
    WithItem<CNumSpin>(spinId, [pos](CNumSpin& s) { s.SetPos(pos); });
}

// True while the field holds a change the operator committed and no handler took yet; the
// handler clears it with SetModified(0) when it is done.
bool CVexoDlg::TakeFieldChange(int editId) {
    auto* edit = GetDlgItemAs<CNumEdit>(editId);
    return edit != nullptr && edit->IsModified() != 0;
}

void CVexoDlg::SetBypassLit(int k, bool lit) {
    WithItem<CXPStyleButton>(ctl::kBandBypass[static_cast<std::size_t>(k)],
                             [lit](CXPStyleButton& b) {
                                 b.SetTextColor(lit ? kBypassLit : kBypassUnlit);
                             });
}

void CVexoDlg::SetSelectedState(int id, bool selected) {
    WithItem<CXPButton>(id, [selected](CXPButton& b) { b.SetSelected(selected ? 1 : 0); });
}

void CVexoDlg::PutFader(int pos) {
    // The fader is the one scroll bar of the window and exists only on the output main page.
    if (auto* fader = findChild<CXScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        fader->SetPos(pos, true);
}

void CVexoDlg::ClearFieldChange(int editId) {
    WithItem<CNumEdit>(editId, [](CNumEdit& e) { e.SetModified(0); });
}
