/*
 * Checks the target shapes on the frequency grid and the grid helpers: tilt and point targets,
 * resampling of a measured curve onto the grid, and the turning of a range in Hz into grid
 * indexes.
 */
#include "measure/GridCurve.h"
#include "measure/Target.h"

#include <gtest/gtest.h>

namespace target_and_range_test {

int IndexOf(double hz) { return FreqToIndex(hz); }

TEST(Target, TiltIsDbPerDecadeAroundOneKilohertz) {
    TargetShape t;
    t.kind = TargetShape::Kind::Tilt;
    t.tiltDbPerDecade = -1.5;
    const auto g = target::OnGrid(t);
    // Tilt is zero at 1 kHz and changes by tiltDbPerDecade per decade, so the grid's 10079 Hz
    // point gets -1.5 * log10(10.079) dB.
    EXPECT_NEAR(g[IndexOf(1000)], 0.0, 1e-12);
    EXPECT_NEAR(g[IndexOf(10079)], -1.5 * std::log10(10.079), 1e-12);
    EXPECT_NEAR(g[IndexOf(99.2)], 1.5 * std::log10(1000 / 99.2), 1e-12);
}

TEST(Target, PointsInterpolateOverLogFrequencyAndHoldTheirEnds) {
    TargetShape t;
    t.kind = TargetShape::Kind::Points;
    // Frequencies, levels and phase: 4 dB at 100 Hz falling to -2 dB at 1 kHz.
    t.points = {{100, 1000}, {4, -2}, {}};
    const auto g = target::OnGrid(t);
    // Below 100 Hz and above 1 kHz the end levels hold.
    EXPECT_DOUBLE_EQ(g[IndexOf(20)], 4.0);
    EXPECT_DOUBLE_EQ(g[IndexOf(20000)], -2.0);
    // 500 Hz lies log10(5) of the decade up.
    EXPECT_NEAR(g[IndexOf(500)], 4.0 - 6.0 * std::log10(5.0), 1e-12);
}

TEST(GridCurve, ResampleCoversOnlyTheSourceSpan) {
    const FrequencyCurve c{{100, 1000}, {0, 10}, {}};
    const GridCurve g = grid::Resample(c);
    // Grid points outside 100..1000 Hz are invalid; 102 Hz is the first grid point at or above 100
    // Hz and 1030 Hz the first past 1000.
    EXPECT_FALSE(g.valid[IndexOf(99.2)]);
    EXPECT_TRUE(g.valid[IndexOf(102)]);
    EXPECT_TRUE(g.valid[IndexOf(1000)]);
    EXPECT_FALSE(g.valid[IndexOf(1030)]);
    // Levels interpolate in log frequency: 500 Hz is log10(5) of the way, so 10 * log10(5), about
    // 6.99 dB.
    EXPECT_NEAR(g.db[IndexOf(500)], 10.0 * std::log10(5.0), 1e-12);
    GridRange all;
    // A range in Hz wider than the grid, so every grid point counts.
    ASSERT_TRUE(grid::RangeFromHz(1, 1e6, all));
    // 102 Hz to 1000 Hz on the table.
    EXPECT_EQ(grid::CountValid(g, all), IndexOf(1000) - IndexOf(102) + 1);
}

TEST(GridCurve, RangeIsLimitedToTheEdgesOfHearing) {
    GridRange r;
    ASSERT_TRUE(grid::RangeFromHz(10, 30000, r));
    // Limits beyond the grid clamp to its ends, 20.3 Hz and 20000 Hz.
    EXPECT_DOUBLE_EQ(r.LowHz(), 20.3);
    EXPECT_DOUBLE_EQ(r.HighHz(), 20000.0);
    ASSERT_TRUE(grid::RangeFromHz(100, 1000, r));
    // Limits between grid points snap inward.
    EXPECT_DOUBLE_EQ(r.LowHz(), 102.0);
    EXPECT_DOUBLE_EQ(r.HighHz(), 1000.0);
    EXPECT_FALSE(grid::RangeFromHz(1000, 100, r));
    // Reversed limits and a span holding no grid point, between 1000 and 1030 Hz, are refused.
    EXPECT_FALSE(grid::RangeFromHz(1001, 1020, r));
}

} // namespace target_and_range_test
