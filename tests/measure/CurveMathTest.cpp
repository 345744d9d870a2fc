/*
 * Checks the curve arithmetic on small synthetic curves: power averaging of two measurements,
 * trimming to their shared span or refusing when there is none, fractional-octave smoothing of one
 * spike, and which smoothing fractions are accepted.
 */
#include "measure/CurveMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace curve_math_test {

// Points every 1/24 octave from 100 Hz.
FrequencyCurve Ladder(int n, double db) {
    FrequencyCurve c;
    for (int i = 0; i < n; ++i) {
        // Step i sits at 100 * 2^(i/24) Hz, so index 24 is 200 Hz and index 48 is 400 Hz.
        c.freq.push_back(100.0 * std::pow(2.0, i / 24.0));
        c.db.push_back(db);
    }
    return c;
}

TEST(CurveMath, PowerAverageOfTwoLevels) {
    FrequencyCurve a = Ladder(10, 0.0);
    FrequencyCurve b = Ladder(10, 10.0);
    const FrequencyCurve both[] = {a, b};
    FrequencyCurve avg;
    std::string error;
    // Powers 1 and 10 average to 5.5, and 10 * log10(5.5) is about 7.403627 dB at every point.
    ASSERT_TRUE(curve::PowerAverage(both, avg, error)) << error;
    // (1 + 10) / 2 in power.
    for (double v : avg.db)
        EXPECT_NEAR(v, 7.403627, 1e-6);
    // Neither input carries phase, so none comes out.
    EXPECT_TRUE(avg.phase.empty());
}

TEST(CurveMath, PowerAverageKeepsTheCommonSpanOnly) {
    FrequencyCurve a{{100, 200, 400, 800}, {0, 0, 0, 0}, {}};
    FrequencyCurve b{{150, 300, 1000}, {10, 10, 10}, {}};
    const FrequencyCurve both[] = {a, b};
    FrequencyCurve avg;
    std::string error;
    ASSERT_TRUE(curve::PowerAverage(both, avg, error));
    // The spans overlap from 150 to 800 Hz; the expected points are the first curve's inside that
    // overlap, so 100 Hz drops out.
    EXPECT_EQ(avg.freq, (std::vector<double>{200, 400, 800}));

    FrequencyCurve far{{5000, 6000}, {0, 0}, {}};
    const FrequencyCurve apart[] = {a, far};
    EXPECT_FALSE(curve::PowerAverage(apart, avg, error));
    EXPECT_EQ(error, "the measurements share no frequency span");
}

TEST(CurveMath, SmoothingSpreadsASpikeOverItsWindow) {
    // A third of an octave spans 8 steps of 1/24: the point and four either side.
    FrequencyCurve c = Ladder(41, 0.0);
    c.db[20] = 10.0;
    const FrequencyCurve s = curve::SmoothFractionalOctave(c, 3);
    // The spike's power 10 plus eight neighbours of power 1, averaged over the nine-point window.
    const double expected = 10.0 * std::log10((10.0 + 8.0) / 9.0);
    for (int i = 16; i <= 24; ++i)
        EXPECT_NEAR(s.db[i], expected, 1e-9) << i;
    // Index 15's window reaches 11 to 19 and index 25's reaches 21 to 29, so both miss the spike
    // at 20 and stay at 0 dB.
    EXPECT_NEAR(s.db[15], 0.0, 1e-12);
    EXPECT_NEAR(s.db[25], 0.0, 1e-12);
    EXPECT_EQ(s.freq, c.freq);
}

TEST(CurveMath, SmoothingFractions) {
    for (int f : {3, 6, 12, 24})
        EXPECT_TRUE(curve::IsSmoothingFraction(f));
    for (int f : {0, 1, 2, 5, 48})
        EXPECT_FALSE(curve::IsSmoothingFraction(f));
}

} // namespace curve_math_test
