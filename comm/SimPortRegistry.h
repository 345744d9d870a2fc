#pragma once

#include "comm/PortEntry.h"

#include <filesystem>
#include <string>
#include <vector>

// Reads the ports that running simulators registered: one "<pid>.port" file each, made of
// key=value lines (path, name, description, pid), in a directory private to this user.
class CSimPortRegistry {
public:
    // $DSPSIM_REGISTRY_DIR, else $XDG_RUNTIME_DIR/dspsim when that is a directory, else
    // /tmp/dspsim-<uid>.
    static std::filesystem::path DefaultDirectory();

    explicit CSimPortRegistry(std::filesystem::path directory);

    // The ports of simulators still running whose path is a character device, by pid. A
    // directory that is a symlink, belongs to someone else or is writable by others yields none.
    std::vector<CPortEntry> ReadEntries();
    // Why the directory was refused (also written to stderr); empty when it was not.
    const std::string& GetWarning() const { return m_strWarning; }

    static constexpr std::size_t kMaxFileBytes = 4096;

private:
    bool DirectoryIsTrusted(int dirFd);

    std::filesystem::path m_directory;
    std::string m_strWarning;
};
