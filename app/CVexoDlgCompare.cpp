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

void CVexoDlg::SendProgramBlock(const ProgramBlock& block) {
    if (m_bTransfer != 0 || m_bConnected == 0)
        return;
    Frame frame = ProgramBlocks::BuildFrame(m_Data, block);
    if (!frame.empty())
        m_Command.QueueFrame(std::move(frame));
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
    const std::vector<ProgramBlock> blocks = ProgramBlocks::Differing(m_Data, *m_pOtherProgram);
    auto running = std::make_unique<CAudio_Data>();
    CopySettings(m_Data, *running);
    CopySettings(*m_pOtherProgram, m_Data);
    CopySettings(*running, *m_pOtherProgram);
    m_nActiveAB = 1 - m_nActiveAB;
    UseUndoStack(m_nActiveAB);
    // The other program's news (a verification, an undo) is not this one's.
    m_strVerifyResult.clear();
    ClearStatus();
    UpdateActions();
    for (const ProgramBlock& block : blocks)
        SendProgramBlock(block);
    if (m_bConnected != 0 && m_bTransfer == 0) {
        JournalProgram("switch", 0, "Program " + std::string(m_nActiveAB == 0 ? "A" : "B"));
        JournalTake();
    }
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    ReloadPage();
    const std::string name = m_nActiveAB == 0 ? "A" : "B";
    if (m_bConnected != 0 && m_bTransfer == 0)
        ShowStatus("Program " + name + " running: " + std::to_string(blocks.size()) +
                   (blocks.size() == 1 ? " block sent" : " blocks sent"));
    else
        ShowStatus("Program " + name + " active in the console (not sent: no processor)");
}
