#include "controls/math/SpinAcceleration.h"

#include <gtest/gtest.h>

namespace {

// The frequency table (241 entries) keeps to a few positions per repeat; the delay range
// (2556 positions) still speeds up to cross in seconds; short ranges never jump.
TEST(SpinAcceleration, StepGrowsWithHoldTimeButStaysSmallOnShortRanges) {
    struct Case {
        int heldMs;
        int span;
        int step;
    };
    for (const Case& c : {Case{450, 240, 1}, Case{1999, 2555, 1}, Case{2000, 240, 2},
                          Case{4999, 240, 2}, Case{5000, 240, 3}, Case{60000, 240, 3},
                          Case{2000, 2555, 5}, Case{5000, 2555, 20}, Case{2000, 400, 3},
                          Case{5000, 400, 5}, Case{5000, 59, 1}, Case{5000, 5, 1},
                          Case{5000, 0, 1}}) {
        EXPECT_EQ(SpinAcceleration::StepAfter(c.heldMs, c.span), c.step)
            << c.heldMs << " ms on " << c.span;
    }
}

// Held from one end of the frequency table: where the spin is after t seconds, repeat by
// repeat as the timer would step it.
TEST(SpinAcceleration, FrequencyTableIsCrossedInAboutSixSeconds) {
    const auto positionAfter = [](int ms) {
        int pos = 1; // the press itself
        for (int t = SpinAcceleration::kInitialDelayMs; t <= ms; t += SpinAcceleration::kRepeatMs)
            pos += SpinAcceleration::StepAfter(t, 240);
        return pos;
    };
    EXPECT_EQ(positionAfter(1999), 33);
    EXPECT_LE(positionAfter(2500) - positionAfter(2100), 16) << "the last 400 ms of 2.5 s";
    EXPECT_LT(positionAfter(5000), 240);
    EXPECT_GE(positionAfter(7000), 240);
}

} // namespace
