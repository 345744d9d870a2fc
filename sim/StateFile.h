#pragma once

#include "sim/UnitMemory.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dspsim {

// The units' memory on disk: a magic word, the units, and a CRC-32 over all of it. A file that
// does not check out in every byte is never loaded.
class StateFile {
public:
    struct StoredUnit {
        std::uint8_t key = 0; // the ID the unit was first started with (--ids)
        UnitMemory memory;
        bool operator==(const StoredUnit&) const = default;
    };

    enum class Status { Missing, Loaded, Damaged, Unreadable, NotRegular };
    struct LoadResult {
        Status status = Status::Missing;
        std::vector<StoredUnit> units;
        std::string message; // why a file was not loaded
    };

    explicit StateFile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& Path() const { return m_path; }

    // Whether the file can be kept here: nothing but a regular file (through any links) at the
    // path, in a folder this process can write. Touches nothing.
    bool CheckUsable(std::string& error) const;

    LoadResult Load() const;

    // Moves a damaged file out of the way as FILE.bad (FILE.bad.1, ... if that is taken, so
    // that no earlier copy is lost); behind a symbolic link, the file it points to, so that the
    // link stays. Returns the new name, or nothing with error set.
    std::optional<std::filesystem::path> SetAside(std::string& error) const;

    // Writes a temporary file beside the real one, syncs it and renames it over; a symbolic
    // link is written through and the file's permission bits are kept.
    bool Save(const std::vector<StoredUnit>& units, std::string& error) const;

    static std::vector<std::uint8_t> Encode(const std::vector<StoredUnit>& units);
    static std::optional<std::vector<StoredUnit>> Decode(std::span<const std::uint8_t> bytes,
                                                         std::string& why);

private:
    std::filesystem::path m_path;
};

} // namespace dspsim
