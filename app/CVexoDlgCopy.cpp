/*
 * Copies every setting of one input or one output onto another input or output when the operator
 * confirms the copy dialog. The data goes into the channel model in m_Data, and then the mute,
 * route and graph displays are refreshed. The step is committed under a readable name, and the
 * visible page is reloaded if it shows that side. Finally the destination channel alone is queued
 * to the processor. SendInputChannel and SendOutputChannel share one numbering for the journal,
 * with inputs first and outputs after them.
 */
#include "app/CVexoDlg.h"

#include "dialogs/CCopyDlg.h"

#include <string>

namespace {

// The order matters: the frequency setter runs after the bypass copy, so a band at either end
// of the frequency table ends up bypassed.
void CopyBand(const CFilter& src, CFilter& dst) {
    dst.SetGainIndex(src.GetGainCode());
    dst.SetBypass(src.GetBypass());
    dst.SetFreqIndex(src.GetFreqIndex());
    dst.SetQIndex(src.GetQCode());
    dst.SetSlope(src.GetSlope());
    dst.SetType(src.GetType());
}

// Only frequency, family and slope travel, so the destination keeps its own enabled flag, which
// decides whether the graph draws that filter.
void CopyCrossover(const CFilter& src, CFilter& dst) {
    dst.SetFreqIndex(src.GetFreqIndex());
    dst.SetFamily(src.GetFamily());
    dst.SetSlope(src.GetSlope());
}

} // namespace

void CVexoDlg::OnCopy() {
    CCopyDlg dlg(this, GetChannelConfig());
    if (dlg.DoModal() != CCopyDlg::IDOK)
        return;

    // A side of 1 selects the output copy; any other value takes the input path below.
    if (dlg.GetSide() == 1) {
        const CAudio_OutData& src = m_Data.GetOut(dlg.GetSrcOut());
        const int dstIndex = dlg.GetDstOut();
        CAudio_OutData& dst = m_Data.GetOut(dstIndex);
        // The check compares addresses, so copying a channel onto itself skips the field copies
        // but still refreshes, commits and sends.
        if (&src != &dst) {
            dst.SetOn(src.GetOn());
            dst.SetGain(src.GetGain());
            dst.SetPolarity(src.GetPolarity());
            dst.SetRoute(src.GetRoute());
            dst.SetDelay(src.GetDelay());
            dst.SetLimThreshold(src.GetLimThreshold());
            dst.SetLimAttack(src.GetLimAttack());
            dst.SetLimRelease(src.GetLimRelease());
            CopyCrossover(src.GetHighPass(), dst.GetHighPass());
            CopyCrossover(src.GetLowPass(), dst.GetLowPass());
            // The band count comes from the source, and bands are copied index for index.
            for (int k = 0; k < src.GetBandCount(); ++k)
                CopyBand(src.GetBand(k), dst.GetBand(k));
        }
        RefreshMuteButtons();
        RefreshRouteButtons();
        m_Graph.Redraw();
        // Outputs are named from 1: copying index 0 to index 2 commits "copy OUTPUT 1 to OUTPUT
        // 3".
        CommitNamedStep("copy OUTPUT " + std::to_string(dlg.GetSrcOut() + 1) + " to OUTPUT " +
                        std::to_string(dstIndex + 1));
        if (m_bOutputPage != 0) {
            if (m_bEqPage != 0)
                ShowOutputEq();
            else
                ShowOutputValues();
        }
        SendOutputChannel(dstIndex);
        return;
    }

    const CAudio_InData& src = m_Data.GetIn(dlg.GetSrcIn());
    const int dstIndex = dlg.GetDstIn();
    CAudio_InData& dst = m_Data.GetIn(dstIndex);
    if (&src != &dst) {
        dst.SetOn(src.GetOn());
        dst.SetMode(src.GetMode());
        dst.SetPolarity(src.GetPolarity());
        dst.SetDelay(src.GetDelay());
        for (int k = 0; k < src.GetBandCount(); ++k)
            CopyBand(src.GetBand(k), dst.GetBand(k));
    }
    RefreshMuteButtons();
    m_Graph.Redraw();
    // Inputs are named by letter: index 0 becomes 'A' and index 2 becomes 'C'.
    CommitNamedStep(std::string("copy INPUT ") + static_cast<char>('A' + dlg.GetSrcIn()) +
                    " to INPUT " + static_cast<char>('A' + dstIndex));
    if (m_bInputPage != 0) {
        if (m_bEqPage != 0)
            ShowInputEq();
        else
            ShowInputValues();
    }
    SendInputChannel(dstIndex);
}

void CVexoDlg::SendInputChannel(int n) {
    // Only a value of exactly 1 counts as connected here.
    if (m_bConnected != 1)
        return;
    m_Command.QueueFrame(m_Data.BuildStoreInputChannel(n, 0));
    JournalChannel(n);
}

void CVexoDlg::SendOutputChannel(int n) {
    if (m_bConnected != 1)
        return;
    m_Command.QueueFrame(m_Data.BuildStoreOutputChannel(n, 0));
    // Outputs are journalled after the inputs: if GetInCount() is 4, output index 1 is journalled
    // as channel 5.
    JournalChannel(m_Data.GetInCount() + n);
}
