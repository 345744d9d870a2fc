// Editing the current output's crossover: high-pass and low-pass, sent together.
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"

#include <array>
#include <cassert>
#include <cstdlib>

namespace {

constexpr int kFamilies = 3;
constexpr int kSlopes = 4;
// The processor's crossover frequency moves at most this many table steps per frame.
constexpr int kRampStep = 50;

const std::array<QString, kFamilies> kFamilyText{QStringLiteral("Lin-Ril"),
                                                 QStringLiteral("Bessel"),
                                                 QStringLiteral("ButterW")};
const std::array<QString, kSlopes> kSlopeText{QStringLiteral("12dB"), QStringLiteral("18dB"),
                                              QStringLiteral("24dB"), QStringLiteral("48dB")};

} // namespace

void CVexoDlg::CrossoverFreqSpin(bool highPass) {
    assert(EditSide());
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    CFilter& hp = m_pCurOut->GetHighPass();
    CFilter& lp = m_pCurOut->GetLowPass();
    CFilter& filter = highPass ? hp : lp;
    const int spin = highPass ? ctl::kHpfFreqSpin : ctl::kLpfFreqSpin;
    const int p = GetSpin(spin);
    // The high-pass never passes the low-pass.
    if (highPass ? p > lp.GetFreqIndex() : p < hp.GetFreqIndex()) {
        PutSpin(spin, filter.GetFreqIndex());
        return;
    }
    filter.SetFreqIndex(p);
    if (filter.GetEnabled() != 0)
        m_Graph.Redraw();
    SendOutputBlock(m_pCurOut->GetCrossoverBlock());
}

void CVexoDlg::CrossoverFreqEdit(bool highPass) {
    assert(EditSide());
    const int edit = highPass ? ctl::kHpfFreqEdit : ctl::kLpfFreqEdit;
    if (!TakeFieldChange(edit))
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    CFilter& hp = m_pCurOut->GetHighPass();
    CFilter& lp = m_pCurOut->GetLowPass();
    CFilter& filter = highPass ? hp : lp;
    const int spin = highPass ? ctl::kHpfFreqSpin : ctl::kLpfFreqSpin;
    const int p = GetSpin(spin);
    if (p != filter.GetFreqIndex()) {
        if (highPass ? p > lp.GetFreqIndex() : p < hp.GetFreqIndex()) {
            PutSpin(spin, filter.GetFreqIndex());
        } else {
            filter.SetFreqIndex(p);
            if (filter.GetEnabled() != 0)
                m_Graph.Redraw();
            SendOutputBlock(m_pCurOut->GetCrossoverBlock());
        }
    }
    ClearFieldChange(edit);
}

void CVexoDlg::CycleFamily(bool highPass) {
    assert(EditSide());
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    CFilter& filter = highPass ? m_pCurOut->GetHighPass() : m_pCurOut->GetLowPass();
    // The page loader keeps the button's family and the model's alike.
    const int f = (filter.GetFamily() + 1) % kFamilies;
    SetItemText(highPass ? ctl::kHpfFamily : ctl::kLpfFamily,
                kFamilyText[static_cast<std::size_t>(f)]);
    filter.SetFamily(f);
    if (filter.GetEnabled() != 0)
        m_Graph.Redraw();
    SendOutputBlock(m_pCurOut->GetCrossoverBlock());
}

void CVexoDlg::CycleSlope(bool highPass) {
    assert(EditSide());
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    CFilter& filter = highPass ? m_pCurOut->GetHighPass() : m_pCurOut->GetLowPass();
    const int s = (filter.GetSlope() + 1) % kSlopes;
    SetItemText(highPass ? ctl::kHpfSlope : ctl::kLpfSlope, kSlopeText[static_cast<std::size_t>(s)]);
    filter.SetSlope(s);
    if (filter.GetEnabled() != 0)
        m_Graph.Redraw();
    SendOutputBlock(m_pCurOut->GetCrossoverBlock());
}

void CVexoDlg::ToggleShow(bool highPass) {
    assert(EditSide());
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    CFilter& filter = highPass ? m_pCurOut->GetHighPass() : m_pCurOut->GetLowPass();
    const int shown = filter.GetEnabled() != 0 ? 0 : 1;
    SetSelectedState(highPass ? ctl::kHpfEnable : ctl::kLpfEnable, shown != 0);
    filter.SetEnabled(shown);
    // A display setting of the console: nothing goes to the processor.
    m_Graph.Redraw();
}

void CVexoDlg::OnHpfFreqSpin() {
    CrossoverFreqSpin(true);
}
void CVexoDlg::OnLpfFreqSpin() {
    CrossoverFreqSpin(false);
}
void CVexoDlg::OnHpfFreqEdit() {
    CrossoverFreqEdit(true);
}
void CVexoDlg::OnLpfFreqEdit() {
    CrossoverFreqEdit(false);
}
void CVexoDlg::OnHpfFamily() {
    CycleFamily(true);
}
void CVexoDlg::OnLpfFamily() {
    CycleFamily(false);
}
void CVexoDlg::OnHpfSlope() {
    CycleSlope(true);
}
void CVexoDlg::OnLpfSlope() {
    CycleSlope(false);
}
void CVexoDlg::OnHpfShow() {
    ToggleShow(true);
}
void CVexoDlg::OnLpfShow() {
    ToggleShow(false);
}

bool CVexoDlg::CrossoverNeedsSteps(const CAudio_OutData& out) {
    for (const CFilter* filter : {&out.GetHighPass(), &out.GetLowPass()})
        if (std::abs(filter->GetFreqIndex() - filter->GetStoredIndex()) > kRampStep)
            return true;
    return false;
}

// Takes the filter from the index last sent to the code of its dragged frequency, queueing
// crossover frames no more than kRampStep table steps apart. True when nothing had changed.
bool CVexoDlg::StepCrossover(CFilter& filter) {
    const int target = filter.GetFreqIndex();
    int sent = filter.GetStoredIndex();
    if (sent == target)
        return true;
    const int block = m_pCurOut->GetCrossoverBlock();
    if (std::abs(target - sent) > kRampStep) {
        // While ramping the frame carries the stored index instead of the frequency's code.
        filter.SetRamp(1);
        while (std::abs(target - sent) > kRampStep) {
            sent += target > sent ? kRampStep : -kRampStep;
            filter.SetStoredIndex(sent);
            SendOutputBlock(block);
        }
        filter.SetStoredIndex(target);
        SendOutputBlock(block);
        filter.SetRamp(0);
        filter.SetFreqIndex(target);
        return false;
    }
    filter.SetFreqIndex(target);
    SendOutputBlock(block);
    return false;
}

void CVexoDlg::OnXoverDragged() {
    assert(EditSide());
    if (m_bOutputPage == 0 || m_bEqPage != 0)
        return;
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    CFilter& hp = m_pCurOut->GetHighPass();
    CFilter& lp = m_pCurOut->GetLowPass();
    PutSpin(ctl::kHpfFreqSpin, hp.GetFreqIndex());
    PutSpin(ctl::kLpfFreqSpin, lp.GetFreqIndex());
    // A drag moves one filter at a time; the low-pass is looked at only when the high-pass
    // did not move. Either way every frame carries both filters' current values.
    if (StepCrossover(hp))
        StepCrossover(lp);
}
