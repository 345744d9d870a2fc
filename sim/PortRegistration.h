#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dspsim {

// The <pid>.port file that lists this simulator's line in the console's port list. Removed
// again when the object goes away.
class PortRegistration {
public:
    PortRegistration(std::filesystem::path directory, std::string devicePath);
    ~PortRegistration();
    PortRegistration(const PortRegistration&) = delete;
    PortRegistration& operator=(const PortRegistration&) = delete;

    // Writes (or rewrites) the entry atomically for the IDs now served.
    bool Publish(const std::vector<std::uint8_t>& ids, std::string& error);
    void Remove();

    const std::filesystem::path& File() const { return m_file; }

    // "path=...\nname=dspsim-<pid>\ndescription=DSP simulator (IDs 1,5)\npid=<pid>\n"
    static std::string Contents(const std::string& devicePath, int pid,
                                const std::vector<std::uint8_t>& ids);

private:
    std::filesystem::path m_directory;
    std::filesystem::path m_file;
    std::string m_devicePath;
    bool m_published = false;
};

} // namespace dspsim
