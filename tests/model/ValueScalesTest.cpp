/*
 * Tests the value scales against their expected shape and their end points. These are the
 * 241-point frequency table, nearest-index lookup with ties going up, gain and Q codes that
 * round-trip every position, and delay positions in segments of different step sizes, converted to
 * metres and feet.
 */
#include "model/ValueScales.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ValueScales, FrequencyTableShape) {
    const auto& table = FrequencyTable();
    ASSERT_EQ(table.size(), 241u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
    // Being sorted with no equal neighbours means the table strictly increases, so every frequency
    // has a single index.
    EXPECT_EQ(std::adjacent_find(table.begin(), table.end()), table.end());
    EXPECT_EQ(FreqTable(0), 19.7);
    EXPECT_EQ(FreqTable(56), 99.2);
    EXPECT_EQ(FreqTable(57), 102.0);
    EXPECT_EQ(FreqTable(76), 179.0);
    EXPECT_EQ(FreqTable(136), 1000.0);
    EXPECT_EQ(FreqTable(239), 19585.0);
    EXPECT_EQ(FreqTable(240), 20000.0);
}

TEST(ValueScales, FreqToIndexPicksNearestAndTiesGoUp) {
    struct Case {
        double f;
        int index;
    };
    // Ties go to the higher index: 1015 is halfway between 1000 and 1030 and gives 137, and
    // 19792.5 is halfway between 19585 and 20000 and gives 240.
    const Case cases[] = {
        {1015.0, 137}, // halfway between 1000 and 1030
        {1010.0, 136}, {1000.0, 136}, {25000.0, 240}, {20000.0, 240}, {19.7, 0},
        {5.0, 0},      {20.01, 1},    {19800.0, 240}, {19792.5, 240}, {19792.4, 239},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreqToIndex(c.f), c.index) << c.f;
    for (int i = 0; i < kFreqPoints; ++i)
        EXPECT_EQ(FreqToIndex(FreqTable(i)), i);
}

TEST(ValueScales, GainCodeRoundTripsEveryPosition) {
    for (int i = 0; i <= kGainIndexMax; ++i)
        EXPECT_EQ(GainCode(GainIndexToDb(i)), i) << i;
    // Position 200 is 0 dB and each position is 0.1 dB, so 3 dB is code 230.
    EXPECT_EQ(GainIndexToDb(200), 0.0);
    EXPECT_EQ(GainCode(3.0), 230);
    // Values a file may hold, beyond the scale, still give a code the wire can carry.
    EXPECT_EQ(GainCode(1e300), 400);
    EXPECT_EQ(GainCode(-1e300), 0);
}

TEST(ValueScales, QCodeRoundTripsEveryPosition) {
    for (int i = 0; i <= kQIndexMax; ++i)
        EXPECT_EQ(QCode(QIndexToQ(i)), i) << i;
    EXPECT_DOUBLE_EQ(QIndexToQ(5), 0.3);
    EXPECT_EQ(QCode(0.3), 5);
    EXPECT_EQ(QCode(0.07), 0); // truncates: 0.4 -> 0
    EXPECT_EQ(QCode(1e300), kQIndexMax);
}

TEST(ValueScales, DelaySegments) {
    struct Case {
        int p;
        double ms;
    };
    // The expected values step by 0.021 ms up to 476 (476 × 0.021 = 9.996), by 0.084 ms from 477
    // to 595, and by 0.5 ms from 596 to 2555.
    const Case cases[] = {{0, 0.0},      {1, 0.021},    {476, 9.996},   {477, 10.080},
                          {595, 19.992}, {596, 20.492}, {2555, 999.992}};
    for (const auto& c : cases)
        EXPECT_NEAR(DelayToMs(c.p), c.ms, 1e-9) << c.p;
    EXPECT_NEAR(MsToMetres(DelayToMs(2555)), 346.397, 5e-4);
    EXPECT_NEAR(MsToFeet(DelayToMs(2555)), 1136.460, 5e-4);
}
