#include "measure/FitFigures.h"
#include "measure/FrdExport.h"
#include "measure/MeasurementFile.h"
#include "measure/Prediction.h"
#include "model/CAudio_OutData.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace prediction_test {

int IndexOf(double hz) { return FreqToIndex(hz); }

GridCurve FlatMeasurement(double db) {
    GridCurve g;
    g.db.fill(db);
    g.valid.fill(true);
    return g;
}

TEST(Prediction, AddsBandsCrossoverAndGain) {
    auto out = std::make_unique<CAudio_OutData>();
    CFilter& band = out->GetBand(2);
    band.SetFreqIndex(IndexOf(1000));
    band.SetQIndex(9); // 0.50
    band.SetGainIndex(260); // +6.0 dB
    out->SetGain(130);      // +1.0 dB
    const GridCurve p = predict::Predict(FlatMeasurement(80.0), *out);
    // The peaking band's published values, plus level and gain.
    EXPECT_NEAR(p.db[IndexOf(1000)], 87.000, 5e-4);
    EXPECT_NEAR(p.db[IndexOf(707)], 83.999, 5e-4);
    EXPECT_NEAR(p.db[IndexOf(1414)], 84.000, 5e-4);

    // Lin-Ril 12 dB high-pass at 1 kHz: -6.021 dB there.
    out->GetHighPass().SetFreqIndex(IndexOf(1000));
    const GridCurve q = predict::Predict(FlatMeasurement(80.0), *out);
    EXPECT_NEAR(q.db[IndexOf(1000)], 87.000 - 6.021, 5e-4);
    // A crossover filter switched out of the curve counts for nothing.
    out->GetHighPass().SetEnabled(0);
    EXPECT_NEAR(predict::Predict(FlatMeasurement(80.0), *out).db[IndexOf(1000)], 87.0, 5e-4);
}

TEST(Prediction, InvalidPointsStayInvalid) {
    auto out = std::make_unique<CAudio_OutData>();
    GridCurve m = FlatMeasurement(0.0);
    m.valid[10] = false;
    const GridCurve p = predict::Predict(m, *out);
    EXPECT_FALSE(p.valid[10]);
    EXPECT_TRUE(p.valid[11]);
}

TEST(Prediction, DefaultRangeIsTheCrossoverPassband) {
    auto out = std::make_unique<CAudio_OutData>();
    GridRange r = predict::DefaultRange(*out);
    EXPECT_DOUBLE_EQ(r.LowHz(), 20.3);
    EXPECT_DOUBLE_EQ(r.HighHz(), 20000.0);

    // Lin-Ril 24 dB (two Butterworth sections) at 1 kHz is 1 dB down where
    // (x^4 / (1 + x^4))^2 = 10^-0.1, x = f / 1 kHz: about 1.69 kHz; the low-pass at 8 kHz
    // mirrors it at about 8 / 1.69 = 4.73 kHz (a little higher at 96 kHz, the bilinear transform
    // steepens the low-pass towards half the sample rate).
    out->GetHighPass().SetFamily(0);
    out->GetHighPass().SetSlope(2);
    out->GetHighPass().SetFreqIndex(IndexOf(1000));
    out->GetLowPass().SetFamily(0);
    out->GetLowPass().SetSlope(2);
    out->GetLowPass().SetFreqIndex(IndexOf(8000));
    r = predict::DefaultRange(*out);
    EXPECT_GT(r.LowHz(), 1600.0);
    EXPECT_LT(r.LowHz(), 1800.0);
    EXPECT_GT(r.HighHz(), 4400.0);
    EXPECT_LT(r.HighHz(), 5200.0);
}

TEST(FitFigures, AgainstHandWorkedValues) {
    GridCurve response;
    std::array<double, kFreqPoints> target{};
    // Three points 0, 0, 3 dB from the target: mean 1, deviations -1, -1, 2.
    response.db[10] = 5.0;
    response.db[11] = 5.0;
    response.db[12] = 8.0;
    target.fill(5.0);
    response.valid[10] = response.valid[11] = response.valid[12] = true;
    const FitFigures f = figures::Compute(response, target, {0, 240});
    EXPECT_EQ(f.points, 3);
    EXPECT_NEAR(f.rmsDb, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(f.withinShare, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(f.worstDb, 2.0, 1e-12);
    EXPECT_NEAR(figures::LevelOffset(response, target, {0, 240}), 1.0, 1e-12);
    // Outside the range nothing counts.
    EXPECT_EQ(figures::Compute(response, target, {11, 240}).points, 2);
}

TEST(FrdExport, ReadsBackWithThePointDecimalUnderAnyLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    GridCurve c;
    c.valid[IndexOf(1000)] = c.valid[IndexOf(19.7)] = c.valid[IndexOf(20000)] = true;
    c.db[IndexOf(19.7)] = -3.25;
    c.db[IndexOf(1000)] = 85.5;
    c.db[IndexOf(20000)] = 70.125;
    const std::string text = frd::Format(c, "predicted out1\nsecond line");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text.rfind("* predicted out1 second line\n", 0), 0u) << text;
    FrequencyCurve back;
    ASSERT_TRUE(ParseCurveText(text, {}, back).ok) << text;
    EXPECT_EQ(back.freq, (std::vector<double>{19.7, 1000, 20000}));
    EXPECT_EQ(back.db, (std::vector<double>{-3.25, 85.5, 70.125}));
    EXPECT_EQ(back.phase, (std::vector<double>{0, 0, 0}));
}

} // namespace prediction_test
