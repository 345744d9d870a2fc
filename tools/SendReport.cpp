/*
 * Turns a send check's read-back into an exit code plus messages on err: kExitOk when checking is
 * off or nothing differs, kExitRefused when the read-back is incomplete or any setting differs.
 */
#include "tools/SendReport.h"

#include "engine/CSendCheck.h"
#include "engine/CTextUtil.h"
#include "tools/ExitCodes.h"

#include <ostream>

namespace SendReport {

int Report(const CSendCheck& check, const std::string& command, const std::string& where,
           std::ostream& err) {
    if (!check.Enabled())
        return kExitOk;
    const CReadBack& back = check.ReadBack();
    const std::string prefix = "dspctl " + command + ": ";
    // An incomplete read-back is refused before differences are looked at, because channels that
    // never came back cannot be compared.
    if (!back.IsComplete()) {
        err << prefix << where << " did not send back every channel; what it holds is unknown\n";
        return kExitRefused;
    }
    const auto differences = back.Differences();
    if (differences.empty())
        return kExitOk;
    for (const SettingDifference& d : differences)
        err << prefix
            << CTextUtil::Printable(ProgramCompare::ChannelText(d.slot, d.channel) + ' ' +
                                    d.setting + ": sent " + d.console + ", processor holds " +
                                    d.processor)
            << '\n';
    // Example: two differences print two listed lines, then "where holds 2 settings other than
    // sent".
    err << prefix << where << " holds " << differences.size()
        << (differences.size() == 1 ? " setting" : " settings")
        << " other than sent (read back after writing)\n";
    return kExitRefused;
}

} // namespace SendReport
