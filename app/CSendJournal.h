#pragma once

#include "journal/CJournal.h"

#include <memory>
#include <string>

class CAudio_Data;

// The console's side of the journal: keeps what the processor was last sent, so that each
// edit's frame is recorded with the values before and after it, setting by setting.
class CSendJournal {
public:
    explicit CSendJournal(CJournal journal = CJournal());
    ~CSendJournal();

    void SetPort(const std::string& port) { m_strPort = port; }
    // The processor now holds live as it stands: a whole program went out or came in.
    void Take(const CAudio_Data& live);
    // A frame of channel 0..11 (inputs, then outputs) was queued: one line per setting that
    // differs from what was last sent. Nothing is recorded before the first Take.
    void ChannelSent(const CAudio_Data& live, int channel);
    // A whole-program send, one line.
    void ProgramSent(const std::string& action, int slot, const std::string& program,
                     const std::string& file = {}, const std::string& oldValue = {},
                     const std::string& newValue = {});
    // Why the last line could not be written; empty once one was written again.
    const std::string& Error() const { return m_strError; }

private:
    void Append(JournalEntry entry);

    CJournal m_Journal;
    std::string m_strPort;
    std::unique_ptr<CAudio_Data> m_pSent;
    std::string m_strError;
};
