/*
 * Checks the pure progress helpers. Limit turns a position into a fill extent, or none when
 * nothing should be filled. Bands splits that fill into rows of single-colour bands and reports
 * where the background starts.
 */
#include "controls/math/ProgressRamp.h"

#include <gtest/gtest.h>

namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// The position must lie above lower and no higher than upper. Equal to lower, below it or above
// upper gives no fill. For example, 21 of 42 over 88 pixels fills 44.
TEST(ProgressRampTest, EmptyOutsideTheRange) {
    const struct {
        int pos, lower, upper;
        bool empty;
    } rows[] = {{0, 0, 42, true},  {-1, 0, 42, true},  {43, 0, 42, true}, {1, 1, 250, true},
                {1, 0, 42, false}, {42, 0, 42, false}, {2, 1, 250, false}};
    for (const auto& row : rows)
        EXPECT_EQ(!ProgressRamp::Limit(row.pos, row.lower, row.upper, 88).has_value(), row.empty)
            << row.pos << " in " << row.lower << ".." << row.upper;
    EXPECT_EQ(ProgressRamp::Limit(21, 0, 42, 88), 44);
    EXPECT_EQ(ProgressRamp::Limit(42, 0, 42, 88), 88);
    // The fraction ignores the lower end.
    EXPECT_EQ(ProgressRamp::Limit(125, 1, 250, 100), 50);
}

// 510 pixels from red to blue give 255 bands, each 2 pixels wide. The colour moves by one per
// band, so band i is (255 − i, 0, i) from 2i to 2i + 2.
TEST(ProgressRampTest, RedToBlueRunsThrough255Bands) {
    const auto fill = ProgressRamp::Bands(kRed, kBlue, 510, 510);
    ASSERT_EQ(fill.bands.size(), 255u);
    EXPECT_EQ(fill.backgroundFrom, 510);
    for (int i = 0; i < 255; ++i) {
        const auto& band = fill.bands[static_cast<std::size_t>(i)];
        EXPECT_EQ(band.colour, (Rgb{255 - i, 0, i})) << i;
        EXPECT_EQ(band.from, 2 * i);
        EXPECT_EQ(band.to, 2 * i + 2);
    }
}

// With 88 pixels and limit 44, the last band straddles pixel 44 and the background starts where
// that band ends.
TEST(ProgressRampTest, HalfwayStopsInTheBandCrossingTheMiddle) {
    const int extent = 88;
    const int limit = *ProgressRamp::Limit(21, 0, 42, extent);
    const auto fill = ProgressRamp::Bands(kRed, kBlue, extent, limit);
    ASSERT_FALSE(fill.bands.empty());
    const auto& last = fill.bands.back();
    EXPECT_LE(last.from, extent / 2);
    EXPECT_GT(last.to, extent / 2);
    EXPECT_EQ(fill.backgroundFrom, last.to);
    EXPECT_LT(fill.backgroundFrom, extent);
}

// Equal colours (100, 50, 0) over 100 pixels still step up over 100 bands, ending at (199, 99, 0).
// A black start and end give 255 black bands, and white stays clamped at 255.
TEST(ProgressRampTest, EqualColoursStillRamp) {
    // Equal non-black colours ramp over their own components.
    const auto grey = ProgressRamp::Bands({100, 50, 0}, {100, 50, 0}, 100, 100);
    ASSERT_EQ(grey.bands.size(), 100u);
    EXPECT_EQ(grey.bands.front().colour, (Rgb{100, 50, 0}));
    EXPECT_EQ(grey.bands.back().colour, (Rgb{199, 99, 0}));
    // Black to black: 255 bands, all black.
    const auto black = ProgressRamp::Bands({}, {}, 255, 255);
    ASSERT_EQ(black.bands.size(), 255u);
    EXPECT_EQ(black.bands.back().colour, Rgb{});
    // A bright colour ramping over itself saturates instead of wrapping.
    const auto white = ProgressRamp::Bands({255, 255, 255}, {255, 255, 255}, 255, 255);
    EXPECT_EQ(white.bands.back().colour, (Rgb{255, 255, 255}));
}

} // namespace
