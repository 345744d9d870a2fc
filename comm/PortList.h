#pragma once

#include "comm/PortEntry.h"
#include "comm/Serial/PortLock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Lists the machine's serial ports from sysfs (built-in UARTs that exist, USB adapters, CDC
// devices) followed by the ports of running simulators. USB ports carry their stable name from
// /dev/serial/by-id, their IDs, serial number and interface; adapters of the same model are
// told apart in the description.
class CPortList {
public:
    // The roots are parameters so that a test can point them at a tree of its own; without a
    // registry directory the simulators' default one is read.
    explicit CPortList(std::filesystem::path sysRoot = "/sys",
                       std::filesystem::path devRoot = "/dev",
                       std::optional<std::filesystem::path> registryDir = std::nullopt,
                       std::string lockDirectory = kDefaultLockDirectory);

    // Empties list and fills it. With probe, ports that cannot be opened right now (no access,
    // or held by another program as Open would find) are left out. Returns false with an empty list when the ports cannot be listed; GetErrorText()
    // then says why.
    bool EnumeratePorts(std::vector<CPortEntry>& list, bool probe = false);
    const std::string& GetErrorText() const { return m_strError; }
    // Whether path opens now and no other program holds it, as Open would find; it opens the
    // port and lets go at once.
    bool CanOpen(const std::string& path) const;

private:
    bool ListSysfsPorts(std::vector<CPortEntry>& list);
    std::optional<CPortEntry> ReadSysfsPort(const std::string& name) const;
    void AddStableNames(std::vector<CPortEntry>& list) const;

    std::filesystem::path m_sysRoot;
    std::filesystem::path m_devRoot;
    std::optional<std::filesystem::path> m_registryDir;
    std::string m_strLockDirectory;
    std::string m_strError;
};
