#pragma once

#include "comm/PortEntry.h"

#include <filesystem>
#include <string>
#include <vector>

// The first-start word about serial permissions: when ports are listed but this user may open
// none of them, what to do about it, said once per remedy rather than on every start. What was
// said is kept in a small per-user state file.
class CPortAccessNotice {
public:
    // $XDG_STATE_HOME/dspconsole, else ~/.local/state/dspconsole.
    static std::filesystem::path DefaultStateFile();

    explicit CPortAccessNotice(std::filesystem::path stateFile = DefaultStateFile());

    // The remedy when no listed port can be opened because of permissions; empty otherwise.
    static std::string Remedy(const std::vector<CPortEntry>& ports);
    // The text to show now: the remedy, unless the same one was shown before. Showing it is
    // recorded; a failure to record only means it may be shown again.
    std::string TakeNotice(const std::vector<CPortEntry>& ports) { return TakeNotice(Remedy(ports)); }
    std::string TakeNotice(const std::string& remedy);

private:
    std::string ReadShown() const;
    bool WriteShown(const std::string& text) const;

    std::filesystem::path m_stateFile;
};
