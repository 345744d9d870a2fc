// The Junctions window: the junctions of one input of the live program, and a suggestion
// applied as the operator's own edit would be (send gate, journal, one undo step).
#include "app/CVexoDlg.h"

#include "model/ProgramPaths.h"
#include "response/Junctions.h"

#include <algorithm>

namespace junctions_handler {

bool SameChange(const JunctionSuggestion& a, const JunctionSuggestion& b) {
    return a.output == b.output && a.inverted == b.inverted && a.delayPosition == b.delayPosition;
}

std::string StepText(const Junction& j) {
    const JunctionSuggestion& s = j.suggestion;
    return "junction " + std::to_string(j.lower + 1) + "/" + std::to_string(j.upper + 1) + ": " +
           CJunctionsDlg::ChangeText(s).toStdString();
}

} // namespace junctions_handler

void CVexoDlg::OnJunctionsButton() {
    if (!m_pJunctionsDlg) {
        m_pJunctionsDlg = std::make_unique<CJunctionsDlg>(this);
        connect(m_pJunctionsDlg.get(), &CJunctionsDlg::InputChosen, this,
                [this](int input) { RefreshJunctions(input); });
        connect(m_pJunctionsDlg.get(), &CJunctionsDlg::ApplyRequested, this,
                [this](int row) { ApplyJunction(row); });
        // Every step taken, undone or redone, and a program switched or read, changes them.
        connect(m_pUndoGroup.get(), &QUndoGroup::indexChanged, m_pJunctionsDlg.get(), [this] {
            if (m_pJunctionsDlg->isVisible())
                RefreshJunctions(m_pJunctionsDlg->GetInput());
        });
        RefreshJunctions(m_nCurIn);
    } else {
        RefreshJunctions(m_pJunctionsDlg->GetInput());
    }
    m_pJunctionsDlg->Open();
}

void CVexoDlg::RefreshJunctions(int input) {
    m_pJunctionsDlg->SetJunctions(input, junctions::Analyse(program_paths::Of(m_Data), input));
}

void CVexoDlg::ApplyJunction(int row) {
    CloseKeyBurst();
    CommitUndoStep();
    CJunctionsDlg& dlg = *m_pJunctionsDlg;
    if (m_bTransfer != 0) {
        // The read under way would overwrite what is applied.
        dlg.SetNote(tr("Nothing applied: a transfer runs"));
        return;
    }
    const int input = dlg.GetInput();
    const auto& shown = dlg.GetJunctions();
    if (row < 0 || row >= static_cast<int>(shown.size()))
        return;
    const Junction asShown = shown[static_cast<std::size_t>(row)];
    // The program may have moved since the table was made: only what the operator saw is sent.
    std::vector<Junction> now = junctions::Analyse(program_paths::Of(m_Data), input);
    const auto it = std::find_if(now.begin(), now.end(), [&](const Junction& j) {
        return j.lower == asShown.lower && j.upper == asShown.upper;
    });
    if (it == now.end() || !junctions_handler::SameChange(it->suggestion, asShown.suggestion)) {
        dlg.SetJunctions(input, std::move(now));
        dlg.SetNote(
            tr("Nothing applied: the junction has changed; the table shows it as it is now"));
        return;
    }
    const JunctionSuggestion& s = it->suggestion;
    if (s.output < 0)
        return;
    CAudio_OutData& out = m_Data.GetOut(s.output);
    out.SetPolarity(s.inverted ? 0 : 1);
    out.SetDelay(s.delayPosition);
    CAudio_OutData* const current = m_pCurOut;
    m_pCurOut = &out;
    SendOutputBlock(out.GetSettingsBlock());
    m_pCurOut = current;
    const std::string text = junctions_handler::StepText(*it);
    CommitNamedStep(text);
    ReloadPage();
    RefreshJunctions(input);
    dlg.SetNote(tr("Applied: %1").arg(QString::fromStdString(text)) +
                (m_bConnected != 0 ? QString()
                                   : tr(" (not connected: the processor gets it with the next "
                                        "program sent)")));
    ShowStatus("Applied " + text);
}
