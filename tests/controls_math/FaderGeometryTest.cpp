#include "controls/math/FaderGeometry.h"

#include <gtest/gtest.h>

namespace {

// A 120-pixel fader with the 12 x 13 thumb: travel 81 pixels for the gain range 0..240.
constexpr FaderGeometry kFader{120, 13};
constexpr int kRange = 240;

TEST(FaderGeometryTest, PositionsPlaceTheThumb) {
    EXPECT_EQ(kFader.Travel(), 81);
    const struct {
        int pos;
        int top;
    } rows[] = {{0, 13},
                {1, 13},
                {2, 14},
                {120, 54},
                {239, 94},
                {240, 94},
                // Beyond the range and below 0 the thumb stays on the track.
                {500, 94},
                {-7, 13}};
    for (const auto& row : rows)
        EXPECT_EQ(kFader.PositionToThumbTop(row.pos, kRange), row.top) << row.pos;
}

TEST(FaderGeometryTest, ThumbTopsGivePositions) {
    const struct {
        int top;
        int pos;
    } rows[] = {{13, 0}, {14, 3}, {54, 121}, {94, 240}, {0, 0}, {-50, 0}, {200, 240}};
    for (const auto& row : rows)
        EXPECT_EQ(kFader.ThumbTopToPosition(row.top, kRange), row.pos) << row.top;
}

TEST(FaderGeometryTest, EveryThumbTopSurvivesTheRoundTrip) {
    for (int top = 13; top <= 94; ++top)
        EXPECT_EQ(kFader.PositionToThumbTop(kFader.ThumbTopToPosition(top, kRange), kRange), top)
            << top;
}

TEST(FaderGeometryTest, DegenerateFadersStayPut) {
    EXPECT_EQ(kFader.PositionToThumbTop(100, 0), 13);
    EXPECT_EQ(kFader.ThumbTopToPosition(60, 0), 0);
    // Too short for any travel: the thumb sits below the top cap, every position is 0.
    constexpr FaderGeometry tiny{30, 13};
    EXPECT_EQ(tiny.PositionToThumbTop(100, kRange), 13);
    EXPECT_EQ(tiny.ThumbTopToPosition(20, kRange), 0);
}

} // namespace
