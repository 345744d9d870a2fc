#include "response/PlotScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kW = 815;
constexpr int kH = 352;

struct XCase {
    double f;
    int x;
};

TEST(PlotScale, FreqToXOnTheMainWindowPlot) {
    const XCase cases[] = {{20000.0, 813}, {1000.0, 460}, {20.0, 0}, {19.7, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FreqToX(c.f, kW), c.x) << c.f;
}

struct YCase {
    double dB;
    int y;
};

TEST(PlotScale, DbToYOnTheMainWindowPlot) {
    const YCase cases[] = {{20.0, 0}, {0.0, 88}, {-20.0, 176}, {-60.0, 352}};
    for (const auto& c : cases)
        EXPECT_EQ(DbToY(c.dB, kH), c.y) << c.dB;
}

struct FCase {
    int x;
    double f;
};

TEST(PlotScale, XToFreqIsClampedToTheAudioBand) {
    const FCase cases[] = {{900, 20000.0}, {813, 20000.0}, {0, 20.0}, {-50, 20.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(XToFreq(c.x, kW), c.f) << c.x;
    EXPECT_NEAR(XToFreq(FreqToX(1000.0, kW), kW), 1000.0, 10.0);
}

TEST(PlotScale, YToDbIsLimitedToTheUpperHalf) {
    EXPECT_EQ(YToDb(0, kH), 20.0);
    EXPECT_EQ(YToDb(-30, kH), 20.0);
    EXPECT_EQ(YToDb(kH / 2, kH), -20.0);
    EXPECT_EQ(YToDb(kH, kH), -20.0);
}

// The drag truncates (dB + 20) * 10 into a gain code: every row must give the code nearest its
// raw level, and the 0 dB row exactly 0.0, whatever the plot height.
TEST(PlotScale, YToDbLandsOnTheNearestGainCodeAfterTruncation) {
    for (int h : {kH, 400, 353, 177, 1000}) {
        for (int y = 0; y <= h / 2; ++y) {
            if (y == DbToY(0.0, h))
                continue;
            const double dB = YToDb(y, h);
            const double raw = 20.0 - y * 80.0 / h;
            const long code = static_cast<long>((dB + 20.0) * 10.0);
            EXPECT_LE(std::abs(code - (raw + 20.0) * 10.0), 0.5 + 1e-9) << h << " " << y;
            EXPECT_NEAR(dB, code / 10.0 - 20.0, 1e-12) << h << " " << y;
        }
        EXPECT_EQ(YToDb(DbToY(0.0, h), h), 0.0) << h;
    }
}

TEST(PlotScale, ThreeDecibelsGiveCode230) {
    // On a 400-pixel plot row 85 is exactly +3.0 dB.
    const double dB = YToDb(85, 400);
    EXPECT_EQ(static_cast<int>((dB + 20.0) * 10.0), 230);
}

// Filter values read from a file reach the scale unchecked; the pixel results stay bounded.
TEST(PlotScale, NonFiniteInputGivesBoundedPixels) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FreqToX(0.0, kW), -kPlotPixelLimit);
    EXPECT_EQ(FreqToX(-5.0, kW), 0);
    EXPECT_EQ(FreqToX(inf, kW), kPlotPixelLimit);
    EXPECT_EQ(DbToY(inf, kH), -kPlotPixelLimit);
    EXPECT_EQ(DbToY(-inf, kH), kPlotPixelLimit);
    EXPECT_EQ(DbToY(nan, kH), 0);
    EXPECT_EQ(DbToY(-1e300, kH), kPlotPixelLimit);
    EXPECT_EQ(XToFreq(100, 2), 20.0);
    EXPECT_EQ(YToDb(10, 0), 0.0);
}

} // namespace
