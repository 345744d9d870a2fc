/*
 * Decides whether to tell the user that serial ports are refused for lack of permission. It
 * remembers the last remedy told in a per-user file, so each remedy is shown once. Remedy asks
 * PortAccessRemedy about each listed port, and TakeNotice compares the answer with the stored
 * text, storing it when it is new.
 */
#include "dialogs/CPortAccessNotice.h"

#include "comm/Serial/PortAccess.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path CPortAccessNotice::DefaultStateFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    fs::path dir;
    // Used only when absolute, as XDG requires; otherwise HOME, or /tmp when HOME is unset or
    // empty.
    if (state != nullptr && state[0] == '/') {
        dir = state;
    } else {
        const char* home = std::getenv("HOME");
        dir = fs::path(home != nullptr && home[0] != '\0' ? home : "/tmp") / ".local" / "state";
    }
    return dir / "dspconsole" / "port-access-notice";
}

CPortAccessNotice::CPortAccessNotice(fs::path stateFile) : m_stateFile(std::move(stateFile)) {}

// Any port the user may open, or any port without a remedy, means there is nothing to say, and an
// empty list also gives empty. Otherwise the first port's remedy stands for all.
std::string CPortAccessNotice::Remedy(const std::vector<CPortEntry>& ports) {
    std::string remedy;
    for (const CPortEntry& port : ports) {
        if (port.m_bMayOpen)
            return {};
        const std::string text = PortAccessRemedy(port.m_strDevicePath);
        if (text.empty())
            return {}; // not a permission matter (gone, or access came back meanwhile)
        if (remedy.empty())
            remedy = text;
    }
    return remedy;
}

std::string CPortAccessNotice::TakeNotice(const std::string& remedy) {
    if (remedy.empty() || remedy == ReadShown())
        return {};
    WriteShown(remedy);
    return remedy;
}

std::string CPortAccessNotice::ReadShown() const {
    // A missing file reads as empty, so any remedy counts as new.
    std::ifstream in(m_stateFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool CPortAccessNotice::WriteShown(const std::string& text) const {
    std::error_code ec;
    fs::create_directories(m_stateFile.parent_path(), ec);
    // Written beside and renamed over, so a crash leaves the old record or the new, never half.
    const fs::path temp = m_stateFile.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), m_stateFile.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncs the directory so the rename itself survives a crash.
    const int dirFd = ::open(m_stateFile.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
