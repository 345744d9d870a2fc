// The journal of changes sent: the window's edits and whole-program sends.
#include "app/CVexoDlg.h"

void CVexoDlg::JournalChannel(int channel) {
    m_SendJournal.SetPort(m_strPortName);
    m_SendJournal.ChannelSent(m_Data, channel);
    ShowJournalError();
}

void CVexoDlg::JournalProgram(const std::string& action, int slot, const std::string& program,
                              const std::string& file) {
    m_SendJournal.SetPort(m_strPortName);
    m_SendJournal.ProgramSent(action, slot, program, file);
    ShowJournalError();
}

void CVexoDlg::JournalTake() {
    m_SendJournal.Take(m_Data);
}

void CVexoDlg::ShowJournalError() {
    // Told once per reason: a full disk must not bury every other news line.
    const std::string& error = m_SendJournal.Error();
    if (error.empty() || error == m_strJournalErrorShown) {
        if (error.empty())
            m_strJournalErrorShown.clear();
        return;
    }
    m_strJournalErrorShown = error;
    ShowStatus("Journal not written: " + error, true);
}

void CVexoDlg::OnJournalButton() {
    if (!m_pJournalDlg)
        m_pJournalDlg = std::make_unique<CJournalDlg>(CJournal(), this);
    m_pJournalDlg->Open();
}
