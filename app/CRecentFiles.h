#pragma once

#include <filesystem>
#include <vector>

// The program and bank files used last, newest first, each once.
class CRecentFiles {
public:
    static constexpr std::size_t kMax = 8;

    explicit CRecentFiles(std::vector<std::filesystem::path> files = {});

    void Add(const std::filesystem::path& file);
    // Drops the files that are no longer there and returns them.
    std::vector<std::filesystem::path> DropMissing();
    void Clear() { m_Files.clear(); }
    const std::vector<std::filesystem::path>& Files() const { return m_Files; }

private:
    std::vector<std::filesystem::path> m_Files;
};
