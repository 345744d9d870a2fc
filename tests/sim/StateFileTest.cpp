/*
 * Tests StateFile, which encodes stored units (an ID with a UnitMemory) into bytes, decodes them
 * back, and saves and loads them through a file. A round trip must give back equal units. Decoding
 * must fail with a reason for input that is empty, short by a byte, long by a byte or header-only,
 * for duplicate IDs, for ID 0, and for one flipped bit. Saving twice must leave only the state
 * file in its directory.
 */
#include "sim/StateFile.h"

#include "SimClient.h"

#include <gtest/gtest.h>

using dspsim::StateFile;
using dspsim::UnitMemory;

namespace {

// Two units that differ from fresh ones in a live edit, a stored slot's name, a restored 50-byte
// record, a device ID and an interface name, so a round trip that lost any of these would fail.
std::vector<StateFile::StoredUnit> SampleUnits() {
    StateFile::StoredUnit a{1, UnitMemory(1)};
    a.memory.live.ApplyEdit(5, 2, std::vector<std::uint8_t>{10, 20, 3, 0, 0, 0});
    a.memory.stored[29].SetName(std::vector<std::uint8_t>(12, 'Z'));
    a.memory.live.RestoreRecord(0, std::vector<std::uint8_t>(50, 0x42)); // spare byte included
    StateFile::StoredUnit b{3, UnitMemory(3)};
    b.memory.deviceId = 77;
    b.memory.interfaceNames[1].fill('q');
    return {a, b};
}

TEST(StateFileTest, RoundTripsEveryByte) {
    const auto units = SampleUnits();
    std::string why;
    const auto decoded = StateFile::Decode(StateFile::Encode(units), why);
    ASSERT_TRUE(decoded) << why;
    EXPECT_EQ(*decoded, units);
}

TEST(StateFileTest, RejectsDamage) {
    const auto good = StateFile::Encode(SampleUnits());
    auto sameId = SampleUnits();
    sameId[1].memory.deviceId = 1;
    auto idZero = SampleUnits();
    idZero[0].memory.deviceId = 0;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte short", {good.begin(), good.end() - 1}},
        {"one byte more", good},
        {"header only", {good.begin(), good.begin() + 12}},
        {"two units with one ID", StateFile::Encode(sameId)},
        {"ID 0", StateFile::Encode(idZero)},
    };
    // The 'one byte more' case gets its extra zero byte here.
    cases[2].bytes.push_back(0);
    // Flips one bit at the first byte, at offset 9, in the middle and at the last byte.
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{9}, good.size() / 2, good.size() - 1}) {
        auto flipped = good;
        flipped[at] ^= 0x10;
        cases.push_back({"flipped byte", flipped});
    }
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(StateFile::Decode(c.bytes, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(StateFileTest, SavesAtomicallyAndLoads) {
    simtest::TempDir dir;
    const StateFile file(dir.Path() / "state");
    // A file that does not exist yet loads as Missing.
    EXPECT_EQ(file.Load().status, StateFile::Status::Missing);
    std::string error;
    ASSERT_TRUE(file.Save(SampleUnits(), error)) << error;
    ASSERT_TRUE(file.Save(SampleUnits(), error)) << error;
    const auto loaded = file.Load();
    EXPECT_EQ(loaded.status, StateFile::Status::Loaded);
    EXPECT_EQ(loaded.units, SampleUnits());
    // Counting the directory's entries shows the two saves left only the state file behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file left behind";
}

} // namespace
