/*
 * Carries out the operations of the program dialog: recall or store one program on the device,
 * load or save a program file, store or recall the whole bank, and delete a slot. Each device
 * operation runs inside a CCommand::TransferScope; it sets the progress cap, resets
 * m_nTransferStep to 1 and has CTransferSequence queue the frames, followed by verification and a
 * journal entry where the code asks for them. Loads from file capture the current identity first,
 * so CommitProgramStep can record the change as one undo step.
 */
#include "app/CVexoDlg.h"
#include "app/ProgramIdText.h"

#include "app/ControlIds.h"
#include "comm/CTransferSequence.h"
#include "controls/CGradientProgressCtrl.h"
#include "dialogs/CProgramDlg.h"

#include <QAbstractButton>
#include "model/ProgramBank.h"

namespace {

// Frames for one program; this caps the progress bar for single-program operations.
constexpr int kSingleProgramFrames = 12;
// Frames for the whole bank: one set per slot and channel.
constexpr int kBankFrames = kProgramSlots * CTransferSequence::kChannels;

} // namespace

void CVexoDlg::LimitProgressRange(int upper) {
    // Only ever lowers the upper bound: with an upper bound of 30, the cap becomes 12; an upper
    // bound of 10 is left as it is.
    WithItem<CGradientProgressCtrl>(ctl::kProgress, [upper](CGradientProgressCtrl& p) {
        if (p.GetUpper() > upper)
            p.SetRange(p.GetLower(), upper);
    });
}

void CVexoDlg::ConnectProgramButtons() {
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(ctl::kProgram)))
        connect(button, &QAbstractButton::clicked, this, [this] { OnProgram(); });
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(ctl::kCopy)))
        connect(button, &QAbstractButton::clicked, this, [this] { OnCopy(); });
}

void CVexoDlg::OnProgram() {
    CProgramDlg dlg(this, m_strSlotName, m_nProgramId, m_bConnected != 0,
                    [this](int slot) { DeleteProgram(slot); });
    if (dlg.DoModal() != CProgramDlg::IDOK)
        return;

    // One operation is one transfer: a refusal stops its name frame, records and read-back.
    const CCommand::TransferScope transfer(m_Command);
    // Dialog rows count from 0 and slots from 1, so row 0 is slot 1.
    const int slot = dlg.GetSelectedRow() + 1;
    const std::string name = dlg.GetProgramName();
    const CEditStepCommand::Identity was = CurrentIdentity();
    switch (dlg.GetOperation()) {
    case CProgramDlg::RecallFromDevice:
        LimitProgressRange(kSingleProgramFrames);
        m_nTransferStep = 1;
        // The slot and name are taken even when offline; the read and the undo bookkeeping happen
        // only while connected.
        m_nProgramId = slot;
        m_strProgramName = name;
        m_Data.SetName(name);
        if (m_bConnected != 0) {
            // The read's arrival becomes one step.
            m_bUndoRecall = 1;
            m_nUndoRecallSlot = slot;
            m_UndoRecallFrom = was;
            m_bTransfer = 1;
            CTransferSequence::QueueLiveRead(m_Command, m_Data, slot, m_nTransferStep);
            JournalProgram("recall", slot, name);
        }
        break;
    case CProgramDlg::StoreToDevice:
        LimitProgressRange(kSingleProgramFrames);
        m_nTransferStep = 1;
        // Offline, the store stops after the progress reset, and no slot or name is changed.
        if (m_bConnected == 0)
            break;
        m_nProgramId = slot;
        m_strProgramName = name;
        m_Data.SetName(name);
        // Slot names are held from index 0, so slot n is at n-1.
        m_strSlotName[static_cast<std::size_t>(slot - 1)] = name;
        m_Command.QueueFrame(m_Data.BuildStoreProgramName(m_strProgramName, slot));
        m_strProgramNameEdit = m_Data.GetName();
        SetItemText(ctl::kProgramName, QString::fromStdString(m_strProgramNameEdit));
        SetItemText(ctl::kProgramId, ProgramIdText(slot));
        StoreLiveProgram(slot);
        break;
    case CProgramDlg::RecallFromPc:
        RecallProgramFromPc();
        break;
    case CProgramDlg::StoreToPc:
        SaveProgramFile();
        break;
    case CProgramDlg::StoreAllToDevice:
        // The bank is sent only if the bank file was opened.
        if (OpenBankFile())
            StoreAllPrograms();
        break;
    case CProgramDlg::StoreAllToPc:
        SaveBankFile();
        break;
    case CProgramDlg::RecallAllFromDevice:
        if (m_bConnected == 0)
            break;
        SetProgressRange(0, kBankFrames);
        m_nTransferStep = 1;
        CTransferSequence::QueueRecallAll(m_Command, m_Data, m_nTransferStep);
        break;
    default:
        break;
    }
}

void CVexoDlg::RecallProgramFromPc() {
    const CCommand::TransferScope transfer(m_Command);
    // The identity is taken before the file opens, so the committed step runs from the state
    // before the load.
    const CEditStepCommand::Identity was = CurrentIdentity();
    OpenProgramFile();
    // A failed open leaves the program ID, name fields and device untouched.
    if (m_bFileLoaded == 0)
        return;
    LimitProgressRange(kSingleProgramFrames);
    m_nTransferStep = 1;
    // The loaded program takes ID 0, which is also what the program ID field shows.
    m_nProgramId = 0;
    m_strProgramName = m_Data.GetName();
    if (m_bConnected != 0)
        m_Command.QueueFrame(m_Data.BuildStoreProgramName(m_strProgramName, 0));
    m_strProgramNameEdit = m_strProgramName;
    SetItemText(ctl::kProgramName, QString::fromStdString(m_strProgramNameEdit));
    SetItemText(ctl::kProgramId, ProgramIdText(0));
    // The step before the send: the verification it starts counts only what comes after.
    CommitProgramStep("load " + m_szDiaOpenPath.filename().string(), was);
    SendLiveProgram();
}

void CVexoDlg::OpenProgramFromMenu() {
    // When connected, a menu open goes through the full recall path, which also sends the program.
    if (m_bConnected != 0) {
        RecallProgramFromPc();
        return;
    }
    const CEditStepCommand::Identity was = CurrentIdentity();
    OpenProgramFile();
    // Its own step, or the next edit's step would take the whole file back with it.
    if (m_bFileLoaded != 0)
        CommitProgramStep("load " + m_szDiaOpenPath.filename().string(), was);
}

void CVexoDlg::DeleteProgram(int slot) {
    // Offline, or with a slot outside 1..kSlotCount, the call does nothing.
    if (m_bConnected == 0 || slot < 1 || slot > kSlotCount)
        return;
    // If the slot being deleted is the current program, the ID display falls back to 0.
    if (slot == m_nProgramId) {
        SetItemText(ctl::kProgramId, ProgramIdText(0));
        m_nProgramId = 0;
    }
    CTransferSequence::QueueDeleteProgram(m_Command, m_Data, slot);
    JournalProgram("delete", slot, {});
}

void CVexoDlg::StoreLiveProgram(int slot) {
    if (m_bConnected == 0)
        return;
    const CCommand::TransferScope transfer(m_Command); // the read-back goes with it
    m_bTransfer = 0;
    CTransferSequence::QueueStoreProgram(m_Command, m_Data, slot, m_nTransferStep);
    VerifyAfterSend(slot, m_Data);
    JournalProgram("store", slot, m_strProgramName);
}

void CVexoDlg::SendLiveProgram() {
    if (m_bConnected == 0)
        return;
    const CCommand::TransferScope transfer(m_Command); // the read-back goes with it
    m_bTransfer = 0;
    CTransferSequence::QueueSendLive(m_Command, m_Data, m_strProgramName, m_nTransferStep);
    VerifyAfterSend(0, m_Data);
    JournalProgram("write", 0, m_strProgramName, m_szDiaOpenPath.string());
    JournalTake();
}

void CVexoDlg::StoreAllPrograms() {
    if (m_bConnected == 0)
        return;
    const CCommand::TransferScope transfer(m_Command); // the read-back goes with it
    SetProgressRange(0, kBankFrames);
    m_nTransferStep = 1;
    CTransferSequence::QueueStoreAll(m_Command, ProgramBank(), m_strSlotName, m_nTransferStep);
    // One verification is queued per slot, each checked against bank entry slot-1.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        VerifyAfterSend(slot, ProgramBank().at(static_cast<std::size_t>(slot - 1)));
    JournalProgram("restore", 0, "30 programs", m_szDatOpenPath.string());
    // The whole bank was sent, so no single program is shown as current.
    SetItemText(ctl::kProgramId, ProgramIdText(0));
}
