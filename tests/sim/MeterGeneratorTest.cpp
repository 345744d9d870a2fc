/*
 * Checks the byte encoding of meter levels, and that a seeded MeterGenerator moves its levels over
 * simulated time. Channels switched off must stay at the zero level, and peaks must be rare.
 */
#include "sim/MeterGenerator.h"

#include <gtest/gtest.h>

#include <map>

using dspsim::MeterGenerator;

namespace {

TEST(MeterGeneratorTest, LevelBytesLightSegmentsFromTheLeft) {
    // Counts of 6 and 9 both give 0x00, so every count from six up gives the same byte.
    const std::map<int, std::uint8_t> cases = {{0, 0x7E}, {1, 0x7C}, {4, 0x60},
                                               {5, 0x40}, {6, 0x00}, {9, 0x00}};
    for (const auto& [lit, byte] : cases) {
        EXPECT_EQ(MeterGenerator::LevelByte(lit), byte) << lit;
    }
}

TEST(MeterGeneratorTest, LevelsMoveWithOccasionalPeaks) {
    MeterGenerator meters(1234);
    std::array<bool, 12> on{};
    on.fill(true);
    on[3] = false;
    auto t = MeterGenerator::Clock::time_point{};
    meters.AdvanceTo(t);
    const auto first = meters.Read(on);
    // Two reads with no AdvanceTo between them must return identical levels.
    EXPECT_EQ(meters.Read(on), first) << "no time, no movement";

    constexpr int kReads = 3000; // ten minutes at five reads a second
    std::map<std::uint8_t, int> seen;
    int changes = 0;
    auto previous = first;
    for (int i = 0; i < kReads; ++i) {
        t += std::chrono::milliseconds(200);
        meters.AdvanceTo(t);
        const auto levels = meters.Read(on);
        EXPECT_EQ(levels[3], MeterGenerator::LevelByte(0));
        changes += levels != previous ? 1 : 0;
        previous = levels;
        ++seen[levels[0]];
    }
    // More than 1500 of the 3000 reads must differ from the read before. Yellow and red peaks on
    // channel 0 must each appear, yet together stay under 300.
    EXPECT_GT(changes, kReads / 2);
    const int yellow = seen[MeterGenerator::LevelByte(5)];
    const int red = seen[MeterGenerator::LevelByte(6)];
    EXPECT_GT(yellow, 0);
    EXPECT_GT(red, 0);
    EXPECT_LT(yellow + red, kReads / 10) << "peaks are the exception";
}

} // namespace
