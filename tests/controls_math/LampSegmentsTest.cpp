/*
 * Checks the pure lamp helpers: which segments a level darkens, and where each segment sits in the
 * control.
 */
#include "controls/math/LampSegments.h"

#include <gtest/gtest.h>

namespace {

// Level 0x7C darkens all but the first segment and 0x40 only the last. Levels 255 and 0x7E darken
// all, and 0 and 0x81 none.
TEST(LampSegmentsTest, LevelBitsDarkenSegments) {
    using D = std::array<bool, 6>;
    const struct {
        int level;
        D dark;
    } rows[] = {
        {255, {true, true, true, true, true, true}},
        {0x7E, {true, true, true, true, true, true}},
        {0, {false, false, false, false, false, false}},
        {0x81, {false, false, false, false, false, false}},
        {0x7C, {false, true, true, true, true, true}},
        {0x40, {false, false, false, false, false, true}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LampSegments::DarkFromLevel(row.level), row.dark) << row.level;
}

// In a 56 × 17 lamp each segment starts at y 1 and is 16 rows high, and the x origins step by 10.
TEST(LampSegmentsTest, SegmentsAreASeventhWideTwoApart) {
    // 56 x 17: segments 8 wide, drawn 6 wide from x = 1, 11, 21, ...
    for (int k = 0; k < 6; ++k) {
        const auto r = LampSegments::SegmentRect(k, 56, 17);
        EXPECT_EQ(r.x, 1 + 10 * k);
        EXPECT_EQ(r.y, 1);
        EXPECT_EQ(r.width, 6);
        EXPECT_EQ(r.height, 16);
    }
    // A zero-sized control gives an empty rectangle.
    const auto none = LampSegments::SegmentRect(0, 0, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

} // namespace
