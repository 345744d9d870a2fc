/*
 * When enabled, hooks a read-back record into a CCommand for the object's lifetime and registers
 * each program sent with its slot. After the transfer it reports to a stream whether the processor
 * sent everything back and which settings differ. When disabled it does nothing and reports
 * success.
 */
#include "tools/CSendCheck.h"

#include "comm/CCommand.h"
#include "tools/CTextUtil.h"
#include "tools/ExitCodes.h"

#include <ostream>

CSendCheck::CSendCheck(CCommand& command, bool enabled) : m_Command(command), m_bEnabled(enabled) {
    if (m_bEnabled)
        m_Command.SetReadBack(&m_ReadBack);
}

CSendCheck::~CSendCheck() {
    // Detached here so the command keeps no pointer to a member that is about to be destroyed.
    if (m_bEnabled)
        m_Command.SetReadBack(nullptr);
}

void CSendCheck::Add(int slot, const CAudio_Data& sent) {
    if (m_bEnabled)
        m_ReadBack.Add(m_Command, slot, sent);
}

int CSendCheck::Report(const std::string& command, const std::string& where,
                       std::ostream& err) const {
    if (!m_bEnabled)
        return kExitOk;
    const std::string prefix = "dspctl " + command + ": ";
    // Without every channel sent back, no comparison is made and the result is refused.
    if (!m_ReadBack.IsComplete()) {
        err << prefix << where << " did not send back every channel; what it holds is unknown\n";
        return kExitRefused;
    }
    const auto differences = m_ReadBack.Differences();
    if (differences.empty())
        return kExitOk;
    for (const SettingDifference& d : differences)
        err << prefix
            << CTextUtil::Printable(ProgramCompare::ChannelText(d.slot, d.channel) + ' ' +
                                    d.setting + ": sent " + d.console + ", processor holds " +
                                    d.processor)
            << '\n';
    err << prefix << where << " holds " << differences.size()
        << (differences.size() == 1 ? " setting" : " settings")
        << " other than sent (read back after writing)\n";
    return kExitRefused;
}
