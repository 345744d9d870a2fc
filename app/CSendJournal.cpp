/*
 * Writes journal lines by comparing the live program with m_pSent, a copy of what the processor
 * last held. Take fills the whole copy. ChannelSent writes one line per differing setting and then
 * brings that channel of the copy up to date. Append stamps every line with the port and the
 * current device ID.
 */
#include "app/CSendJournal.h"

#include "app/CChannelSnapshot.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"
#include "model/ProgramCompare.h"

CSendJournal::CSendJournal(CJournal journal) : m_Journal(std::move(journal)) {}

CSendJournal::~CSendJournal() = default;

void CSendJournal::Take(const CAudio_Data& live) {
    if (!m_pSent)
        m_pSent = std::make_unique<CAudio_Data>();
    for (int ch = 0; ch < CChannelSnapshot::kChannels; ++ch)
        CChannelSnapshot::Of(live, ch).ApplyTo(*m_pSent);
}

void CSendJournal::ChannelSent(const CAudio_Data& live, int channel) {
    if (!m_pSent || channel < 0 || channel >= CChannelSnapshot::kChannels)
        return;
    // The comparison must come before the copy is updated below, or no setting would differ.
    for (const SettingDifference& d : ProgramCompare::Changes(*m_pSent, live, channel)) {
        JournalEntry e;
        e.action = "edit";
        e.channel = ProgramCompare::ChannelText(0, channel);
        e.setting = d.setting;
        e.oldValue = d.processor;
        e.newValue = d.console;
        Append(std::move(e));
    }
    CChannelSnapshot::Of(live, channel).ApplyTo(*m_pSent);
}

void CSendJournal::ProgramSent(const std::string& action, int slot, const std::string& program,
                               const std::string& file, const std::string& oldValue,
                               const std::string& newValue) {
    JournalEntry e;
    e.action = action;
    e.slot = slot;
    e.program = program;
    e.file = file;
    e.oldValue = oldValue;
    e.newValue = newValue;
    Append(std::move(e));
}

void CSendJournal::Append(JournalEntry entry) {
    entry.port = m_strPort;
    entry.id = g_CurrentDeviceId;
    std::string error;
    // A successful write clears the error, so Error reports only a failure of the latest line.
    m_strError = m_Journal.Append(std::move(entry), error) ? std::string() : error;
}
