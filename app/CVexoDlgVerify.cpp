// Verified sending: after a whole program went out, the window reads it back and compares.
#include "app/CVexoDlg.h"

#include "dialogs/CVerifyDlg.h"
#include "model/ProgramBank.h"

#include <QTimer>

#include <set>

namespace {
const std::string kVerifying = "Verifying: reading the processor back...";
} // namespace

void CVexoDlg::VerifyAfterSend(int slot, const CAudio_Data& sent) {
    if (m_bConnected == 0)
        return;
    if (!m_pReadBack)
        m_pReadBack = std::make_unique<CReadBack>();
    m_Command.SetReadBack(m_pReadBack.get());
    m_pReadBack->Add(m_Command, slot, sent);
    m_nChangesSinceVerify = 0;
    ShowVerifyResult(kVerifying);
}

void CVexoDlg::AbandonVerification() {
    m_bSuccessOwed = 0;
    m_Command.SetReadBack(nullptr);
    // A verdict holds for the connection it was made on.
    if (m_pReadBack)
        ShowVerifyResult("Verification stopped: the connection ended");
    else if (!m_strVerifyResult.empty())
        ClearVerifyResult();
    m_pReadBack.reset();
}

void CVexoDlg::CheckReadBack() {
    if (!m_pReadBack || !m_pReadBack->IsComplete() || m_Command.HasQueuedReadBack())
        return;
    m_Command.SetReadBack(nullptr);
    std::unique_ptr<CReadBack> done = std::move(m_pReadBack);
    const auto differences = done->Differences();
    const std::size_t programs = done->Slots().size();
    const bool owed = m_bSuccessOwed != 0;
    m_bSuccessOwed = 0;
    if (differences.empty()) {
        ShowVerifyResult(programs == 1 ? "Verified: processor matches the sent program"
                                       : "Verified: processor matches the " +
                                             std::to_string(programs) + " sent programs",
                         true);
        if (owed)
            PostSuccessful();
        return;
    }
    ShowVerifyResult("Verify: " + std::to_string(differences.size()) +
                     (differences.size() == 1 ? " setting differs" : " settings differ") +
                     " on the processor",
                     true);
    m_pVerified = std::move(done);
    // Opened once this notification has returned, so pacing and reading go on underneath.
    QTimer::singleShot(0, this, [this] { ShowDifferences(); });
}

void CVexoDlg::ShowDifferences() {
    if (!m_pVerified)
        return;
    CVerifyDlg dlg(this, m_pVerified->Differences());
    switch (dlg.DoModal()) {
    case CVerifyDlg::IDSENDAGAIN:
        SendDifferencesAgain();
        break;
    case CVerifyDlg::IDTAKEPROCESSOR:
        TakeProcessorValues();
        break;
    default:
        m_pVerified.reset();
        break;
    }
}

void CVexoDlg::SendDifferencesAgain() {
    if (!m_pVerified || m_bConnected == 0)
        return;
    const std::unique_ptr<CReadBack> verified = std::move(m_pVerified);
    const auto differences = verified->Differences();
    for (const int slot : verified->Slots()) {
        if (slot == 0) {
            // The running settings take single blocks, as an edit would send them, or a
            // channel's whole record where that is fewer frames. Both sides pass through the
            // same setters first, so that only settings make blocks differ.
            auto processor = std::make_unique<CAudio_Data>();
            auto sent = std::make_unique<CAudio_Data>();
            CopySettings(*verified->Received(slot), *processor);
            CopySettings(*verified->Sent(slot), *sent);
            for (const ProgramSend& send : ProgramSendPlan::Plan(*processor, *sent))
                SendProgramSend(send);
            VerifyAfterSend(0, m_Data);
            JournalProgram("resend", 0, m_strProgramName);
            JournalTake();
            continue;
        }
        // A stored program is written a whole channel at a time.
        auto sent = std::make_unique<CAudio_Data>();
        sent->CopyFrom(*verified->Sent(slot));
        std::set<int> channels;
        for (const SettingDifference& d : differences)
            if (d.slot == slot)
                channels.insert(d.channel);
        for (const int channel : channels) {
            if (channel < sent->GetInCount())
                m_Command.QueueFrame(sent->BuildStoreInputChannel(channel, slot));
            else
                m_Command.QueueFrame(
                    sent->BuildStoreOutputChannel(channel - sent->GetInCount(), slot));
        }
        VerifyAfterSend(slot, *sent);
        JournalProgram("resend", slot, sent->GetName());
    }
}

void CVexoDlg::TakeProcessorValues() {
    if (!m_pVerified)
        return;
    const std::unique_ptr<CReadBack> verified = std::move(m_pVerified);
    for (const int slot : verified->Slots()) {
        const CAudio_Data& processor = *verified->Received(slot);
        // A stored slot is the bank's entry: the running settings are another program.
        if (slot == 0) {
            CopySettings(processor, m_Data);
            // What the processor holds is what the next edit changes.
            JournalTake();
        } else {
            CopySettings(processor, ProgramBank().at(static_cast<std::size_t>(slot - 1)));
        }
    }
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    ReloadPage();
    CommitNamedStep("take processor values");
    ShowStatus("The console took the processor's values");
}
