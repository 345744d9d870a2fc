/*
 * Keeps the recent paths newest first, at most kMax of them, with duplicates judged by a canonical
 * key. The constructor adds the given list from its end, so the list's first entry ends up first.
 */
#include "app/CRecentFiles.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// One file reached by two spellings (a/../b, a link) is listed once.
fs::path Key(const fs::path& file) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(file, ec);
    // If weakly_canonical fails, the lexical normal form serves as the key.
    return ec ? file.lexically_normal() : canonical;
}

} // namespace

CRecentFiles::CRecentFiles(std::vector<fs::path> files) {
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        Add(*it);
}

void CRecentFiles::Add(const fs::path& file) {
    const fs::path key = Key(file);
    std::erase_if(m_Files, [&key](const fs::path& f) { return Key(f) == key; });
    m_Files.insert(m_Files.begin(), file.lexically_normal());
    // For example, a ninth distinct file pushes the oldest one off the end.
    if (m_Files.size() > kMax)
        m_Files.resize(kMax);
}

std::vector<fs::path> CRecentFiles::DropMissing() {
    std::vector<fs::path> gone;
    std::erase_if(m_Files, [&gone](const fs::path& f) {
        std::error_code ec;
        // An error, or a directory, makes is_regular_file false, so such entries count as gone.
        if (fs::is_regular_file(f, ec))
            return false;
        gone.push_back(f);
        return true;
    });
    return gone;
}
