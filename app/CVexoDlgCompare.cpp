// A/B compare: two live programs in the console, one of them running on the processor.
#include "app/CVexoDlg.h"

#include "comm/CReceiveSteps.h"

void CVexoDlg::CopySettings(const CAudio_Data& from, CAudio_Data& to) {
    CReceiveSteps::TakeOver(from, to);
    for (int i = 0; i < to.GetInCount(); ++i)
        to.GetIn(i).SetName(from.GetIn(i).GetName());
    for (int o = 0; o < to.GetOutCount(); ++o)
        to.GetOut(o).SetName(from.GetOut(o).GetName());
}

void CVexoDlg::SendProgramSend(const ProgramSend& send) {
    if (m_bTransfer != 0 || m_bConnected == 0)
        return;
    Frame frame = ProgramSendPlan::BuildFrame(m_Data, send);
    if (frame.empty())
        return;
    m_Command.QueueFrame(std::move(frame));
    if (send.wholeChannel && send.block.output)
        m_Data.GetOut(send.block.channel).NoteCrossoverSent();
}

std::string CVexoDlg::FramesText(std::size_t frames, std::size_t blocks) {
    const std::string blockText = std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
    if (frames == blocks)
        return blockText;
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames") + " for " + blockText;
}

void CVexoDlg::SwitchProgramAB() {
    if (m_bTransfer != 0) {
        // The processor's program is on its way in; a switch now would be overwritten by it.
        ShowStatus("A/B: wait until the read from the processor has finished");
        return;
    }
    // An edit still open belongs to the program it was made in.
    CommitUndoStep();
    if (!m_pOtherProgram) {
        m_pOtherProgram = std::make_unique<CAudio_Data>();
        CopySettings(m_Data, *m_pOtherProgram);
        m_Graph.SetGhostData(m_pOtherProgram.get());
    }
    const std::size_t blocks = ProgramBlocks::Differing(m_Data, *m_pOtherProgram).size();
    const std::vector<ProgramSend> sends = ProgramSendPlan::Plan(m_Data, *m_pOtherProgram);
    auto running = std::make_unique<CAudio_Data>();
    CopySettings(m_Data, *running);
    CopySettings(*m_pOtherProgram, m_Data);
    CopySettings(*running, *m_pOtherProgram);
    m_nActiveAB = 1 - m_nActiveAB;
    UseUndoStack(m_nActiveAB);
    // The other program's news (a verification, an undo) is not this one's.
    ClearVerifyResult();
    ClearStatus();
    UpdateActions();
    for (const ProgramSend& send : sends)
        SendProgramSend(send);
    if (m_bConnected != 0 && m_bTransfer == 0) {
        JournalProgram("switch", 0, "Program " + std::string(m_nActiveAB == 0 ? "A" : "B"));
        JournalTake();
    }
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    ReloadPage();
    const std::string name = m_nActiveAB == 0 ? "A" : "B";
    if (m_bConnected != 0 && m_bTransfer == 0)
        ShowStatus("Program " + name + " running: " + FramesText(sends.size(), blocks) + " sent");
    else
        ShowStatus("Program " + name + " active in the console (not sent: no processor)");
}
