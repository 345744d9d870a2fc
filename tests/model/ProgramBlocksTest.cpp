/*
 * Checks ProgramBlocks, which splits a CAudio_Data into blocks, builds a frame for each block and
 * lists the blocks in which two programs differ. The first test builds every block of a default
 * program. It requires the channel, block and payload-length bytes of each frame to form a
 * distinct address, and it requires empty frames for blocks out of range. The second test changes
 * three settings and expects exactly their three blocks.
 */
#include "model/CAudio_Data.h"
#include "model/ProgramBlocks.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

TEST(ProgramBlocksTest, EveryBlockBuildsADistinctFrame) {
    CAudio_Data data;
    const auto all = ProgramBlocks::All();
    // 4 inputs × 8 blocks + 8 outputs × 10 blocks = 112 blocks.
    ASSERT_EQ(all.size(), 4u * 8u + 8u * 10u);
    // An input's name shares its block number with its settings; the length tells them apart.
    std::set<std::tuple<int, int, int>> addresses; // channel, block, payload length
    for (const ProgramBlock& block : all) {
        const Frame frame = ProgramBlocks::BuildFrame(data, block);
        ASSERT_GT(frame.size(), 9u) << block.output << ' ' << block.channel << ' ' << block.block;
        addresses.insert({frame[4], frame[5], frame[6]});
    }
    EXPECT_EQ(addresses.size(), all.size());
    // Input 4, block 10 and channel −1 all lie outside the ranges above, so each gives an empty
    // frame.
    EXPECT_TRUE(ProgramBlocks::BuildFrame(data, {false, 4, 0}).empty());
    EXPECT_TRUE(ProgramBlocks::BuildFrame(data, {true, 0, 10}).empty());
    EXPECT_TRUE(ProgramBlocks::BuildFrame(data, {true, -1, 0}).empty());
}

TEST(ProgramBlocksTest, DifferingListsExactlyTheChangedBlocks) {
    CAudio_Data a;
    CAudio_Data b = a;
    EXPECT_TRUE(ProgramBlocks::Differing(a, b).empty());

    b.GetOut(2).GetBand(3).SetGainIndex(a.GetOut(2).GetBand(3).GetGainCode() + 5);
    b.GetIn(1).SetDelay(120);
    b.GetOut(7).SetLimThreshold(static_cast<std::uint8_t>(a.GetOut(7).GetLimThreshold() + 1));
    const std::vector<ProgramBlock> expected{
        {false, 1, 1}, {true, 2, ProgramBlocks::kOutputBandFirst + 3}, {true, 7, 2}};
    EXPECT_EQ(ProgramBlocks::Differing(a, b), expected);
}
