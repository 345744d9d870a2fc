#pragma once

#include "sim/StateFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace simtest {

// A state file holding fresh units with these IDs, dated at the epoch so that a file the
// simulator never wrote again cannot pass for one it wrote the same.
inline void SaveFreshUnits(const std::filesystem::path& state, const std::vector<std::uint8_t>& ids) {
    std::vector<dspsim::StateFile::StoredUnit> units;
    for (const std::uint8_t id : ids)
        units.push_back({id, dspsim::UnitMemory(id)});
    std::string error;
    EXPECT_TRUE(dspsim::StateFile(state).Save(units, error)) << error;
    std::filesystem::last_write_time(state, std::filesystem::file_time_type{});
}

} // namespace simtest
