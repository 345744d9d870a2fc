/*
 * Tests CAudio_Data: a new program's channel layout, what CopyFrom takes and what it leaves, and
 * how CalcChannelCurve builds each output's response polyline. A fixture gives every equaliser and
 * the curve area the main window's plot. Each test chooses which stages count with OnlyStages,
 * sets filters through their index setters, and rebuilds. Expected points are worked out from each
 * filter's own response through Px, so the tests check how the stages combine and not the values
 * of any single filter.
 */
#include "model/CAudio_Data.h"

#include "response/PlotScale.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// 815 by 352 pixels, the size the curves are scaled to.
const Rect kPlot{35, 10, 850, 362};
constexpr int kH = 352;
constexpr int kBaseline = 88 + kPlotTop; // the 0 dB line

// A program laid out the way the graph lays it out.
class CAudio_DataCurves : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::make_unique<CAudio_Data>();
        for (int i = 0; i < data->GetInCount(); ++i)
            data->GetIn(i).GetEQ().SetRect(kPlot);
        for (int i = 0; i < data->GetOutCount(); ++i)
            data->GetOut(i).GetEQ().SetRect(kPlot);
        data->SetCurveRect(kPlot);
    }

    // Chooses which stages CalcChannelCurve adds: 1 includes a stage and 0 leaves it out.
    void OnlyStages(int inEq, int outEq, int gain, int xover) {
        data->SetCurveInEQ(inEq);
        data->SetCurveOutEQ(outEq);
        data->SetCurveGain(gain);
        data->SetCurveXover(xover);
    }

    // Pixel offset of a level from the 0 dB line; Px(0) is 0 because DbToY(0) is 88.
    static int Px(double dB) { return DbToY(dB, kH) + kPlotTop - kBaseline; }

    std::unique_ptr<CAudio_Data> data;
};

} // namespace

TEST(CAudio_Data, NewProgram) {
    const auto data = std::make_unique<CAudio_Data>();
    EXPECT_EQ(data->GetName(), "Program");
    ASSERT_EQ(data->GetInCount(), 4);
    ASSERT_EQ(data->GetOutCount(), 8);
    const ColorRef inColors[] = {0x0000FF, 0x00FF00, 0xFFFF00, 0x00FFFF};
    for (int i = 0; i < 4; ++i) {
        // Inputs take channels 0 to 3, and outputs take 4 to 11.
        EXPECT_EQ(data->GetIn(i).GetChannel(), i);
        EXPECT_EQ(data->GetIn(i).GetColor(), inColors[i]);
    }
    const ColorRef outColors[] = {0x0000FF, 0x00C000, 0xC08080, 0xFF40FF,
                                  0xC0C000, 0x00A8C0, 0x0080FF, 0xFF0000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(data->GetOut(i).GetChannel(), i + 4);
        EXPECT_EQ(data->GetOut(i).GetColor(), outColors[i]);
    }
    for (int i = 0; i < CAudio_Data::kMeterCount; ++i)
        EXPECT_EQ(data->GetMeter(i), 255);
    // All four stages start included, and GetCurveNone starts at 0.
    EXPECT_EQ(data->GetCurveInEQ(), 1);
    EXPECT_EQ(data->GetCurveOutEQ(), 1);
    EXPECT_EQ(data->GetCurveGain(), 1);
    EXPECT_EQ(data->GetCurveXover(), 1);
    EXPECT_EQ(data->GetCurveNone(), 0);
    EXPECT_EQ(data->GetFrameLen(), 0);
}

TEST(CAudio_Data, CopyFromTakesNameAndEveryChannel) {
    const auto src = std::make_unique<CAudio_Data>();
    const auto dst = std::make_unique<CAudio_Data>();
    src->SetName("Live set");
    src->GetIn(3).SetDelay(99);
    src->GetOut(7).SetRoute(15);
    src->GetOut(7).SetChannel(2);
    src->SetMeter(0, 10);
    src->SetCurveGain(0);
    // CopyFrom takes the name and the channel settings but not channel numbers, meters or curve
    // flags. Output 7 keeps channel 11 although the source's was set to 2, meter 0 stays 255, and
    // the gain stage stays included.
    dst->CopyFrom(*src);
    EXPECT_EQ(dst->GetName(), "Live set");
    EXPECT_EQ(dst->GetIn(3).GetDelay(), 99);
    EXPECT_EQ(dst->GetOut(7).GetRoute(), 15);
    EXPECT_EQ(dst->GetOut(7).GetChannel(), 11);
    EXPECT_EQ(dst->GetMeter(0), 255);
    EXPECT_EQ(dst->GetCurveGain(), 1);
}

TEST_F(CAudio_DataCurves, LayoutAndFlatStart) {
    for (int out = 0; out < 8; ++out) {
        const auto& curve = data->GetChannelCurve(out);
        // Each output starts as a flat line on the 0 dB baseline, running from x 34 to x 848.
        EXPECT_EQ(curve[0].x, 34);
        EXPECT_EQ(curve[136].x, 460 + kPlotLeft);
        EXPECT_EQ(curve[240].x, 848);
        for (const Point& p : curve)
            ASSERT_EQ(p.y, kBaseline);
    }
    // An output index out of range returns output 0's polyline, the same object and not a copy.
    EXPECT_EQ(&data->GetChannelCurve(8), &data->GetChannelCurve(0));
    EXPECT_EQ(&data->GetChannelCurve(-1), &data->GetChannelCurve(0));
}

TEST_F(CAudio_DataCurves, RoutedInputsAddAsPixels) {
    CFilter& a = data->GetIn(0).GetBand(0);
    a.SetFreqIndex(136);
    a.SetGainIndex(300); // +10 dB
    CFilter& c = data->GetIn(2).GetBand(3);
    c.SetType(kFilterLowShelf);
    c.SetFreqIndex(90);
    c.SetGainIndex(77); // -12.3 dB
    data->GetIn(1).GetBand(0).SetFreqIndex(120);
    // Input B carries a +20 dB boost, but route bit 1 is clear, so it must not show in the curve.
    data->GetIn(1).GetBand(0).SetGainIndex(400); // input B is not routed
    // Route bits 0 and 2 select inputs A and C.
    data->GetOut(2).SetRoute(0b0101);
    OnlyStages(1, 0, 0, 0);

    data->CalcChannelCurve(2);
    const auto& curve = data->GetChannelCurve(2);
    // Each input is turned into pixels before the sum. Rounding makes that differ, at some point,
    // from turning the dB sum into pixels, and the test needs at least one such point to show the
    // per-input sum is what the code does.
    bool differsFromDbSum = false;
    for (int i = 0; i < kFreqPoints; ++i) {
        const double dA = a.GetResponse()[i];
        const double dC = c.GetResponse()[i];
        ASSERT_EQ(curve[i].y, kBaseline + Px(dA) + Px(dC)) << i;
        differsFromDbSum |= curve[i].y != kBaseline + Px(dA + dC);
    }
    EXPECT_TRUE(differsFromDbSum);
}

TEST_F(CAudio_DataCurves, EachStageAddsWhenIncluded) {
    CAudio_OutData& out = data->GetOut(0);
    out.SetGain(140); // +2 dB
    out.GetBand(0).SetFreqIndex(150);
    out.GetBand(0).SetGainIndex(150);
    out.GetHighPass().SetFreqIndex(100);
    out.GetLowPass().SetFreqIndex(180);
    data->GetIn(0).GetBand(2).SetFreqIndex(60);
    data->GetIn(0).GetBand(2).SetGainIndex(260);

    struct Case {
        int inEq, outEq, gain, xover;
    };
    // Each stage alone, then all four together.
    const Case cases[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    for (const auto& k : cases) {
        OnlyStages(k.inEq, k.outEq, k.gain, k.xover);
        data->CalcChannelCurve(0);
        for (int i = 0; i < kFreqPoints; ++i) {
            // Output 0's default route of 1 takes input A, whose band 2 was set above.
            int y = kBaseline;
            if (k.inEq)
                y += Px(data->GetIn(0).GetBand(2).GetResponse()[i]);
            if (k.outEq)
                y += Px(out.GetBand(0).GetResponse()[i]);
            // The crossover pair is summed in dB and turned into pixels once, unlike the other
            // stages.
            if (k.xover)
                y += Px(out.GetHighPass().GetResponse()[i] + out.GetLowPass().GetResponse()[i]);
            if (k.gain)
                y += Px(2.0);
            ASSERT_EQ(data->GetChannelCurve(0)[i].y, y)
                << k.inEq << k.outEq << k.gain << k.xover << " at " << i;
        }
    }
}

TEST_F(CAudio_DataCurves, AllStagesOffGivesTheZeroDbLine) {
    CAudio_OutData& out = data->GetOut(5);
    out.SetGain(200);
    out.SetRoute(15);
    out.GetBand(0).SetFreqIndex(150);
    out.GetBand(0).SetGainIndex(350);
    out.GetHighPass().SetFreqIndex(120);
    data->GetIn(3).GetBand(0).SetFreqIndex(50);
    data->GetIn(3).GetBand(0).SetGainIndex(0);
    data->CalcChannelCurve(5);
    // With every stage on, the curve must leave the baseline here, so the all-off check below is
    // not passed trivially.
    ASSERT_NE(data->GetChannelCurve(5)[150].y, kBaseline);

    OnlyStages(0, 0, 0, 0);
    data->CalcChannelCurve(5);
    for (const Point& p : data->GetChannelCurve(5))
        ASSERT_EQ(p.y, kBaseline);
}

TEST_F(CAudio_DataCurves, InvisibleOutputKeepsItsPreviousPolyline) {
    CAudio_OutData& out = data->GetOut(3);
    out.GetBand(1).SetFreqIndex(100);
    out.GetBand(1).SetGainIndex(320);
    data->CalcChannelCurve(3);
    // A copy, since a reference would follow the later rebuilds.
    const auto before = data->GetChannelCurve(3);

    // Rebuilding an invisible output leaves its polyline as it was, though band 1's gain has
    // changed; making it visible again picks up the change.
    out.SetCurveVisible(0);
    out.GetBand(1).SetGainIndex(100);
    data->CalcChannelCurve(3);
    EXPECT_EQ(data->GetChannelCurve(3), before);

    out.SetCurveVisible(1);
    data->CalcChannelCurve(3);
    EXPECT_NE(data->GetChannelCurve(3), before);
}

// One rebuild of all outputs works each input's curve out once; the polylines must be exactly
// those of rebuilding output after output, including an invisible output's stale one and the
// curve each equaliser is left holding.
TEST_F(CAudio_DataCurves, RebuildingAllEqualsRebuildingEach) {
    // A second program set up the same way, rebuilt one output at a time for comparison.
    const auto each = std::make_unique<CAudio_Data>();
    for (CAudio_Data* d : {data.get(), each.get()}) {
        for (int i = 0; i < d->GetInCount(); ++i) {
            d->GetIn(i).GetEQ().SetRect(kPlot);
            d->GetIn(i).GetBand(i).SetFreqIndex(40 + 30 * i);
            d->GetIn(i).GetBand(i).SetGainIndex(120 + 50 * i);
        }
        for (int o = 0; o < d->GetOutCount(); ++o) {
            CAudio_OutData& out = d->GetOut(o);
            out.GetEQ().SetRect(kPlot);
            // (o x 5) & 15 gives routes 0, 5, 10, 15, 4, 9, 14 and 3 for outputs 0 to 7.
            out.SetRoute((o * 5) & 15);
            out.GetBand(o % 5).SetFreqIndex(100 + 10 * o);
            out.GetBand(o % 5).SetGainIndex(300 - 20 * o);
            out.GetHighPass().SetFreqIndex(30 + o);
        }
        d->SetCurveRect(kPlot);
        d->GetOut(6).SetCurveVisible(0);
        // Changed after the layout: the invisible output keeps its older polyline.
        d->GetIn(2).GetBand(0).SetGainIndex(0);
        d->GetIn(1).GetBand(3).SetGainIndex(330);
    }
    data->CalcChannelCurves();
    for (int o = 0; o < each->GetOutCount(); ++o)
        each->CalcChannelCurve(o);
    for (int o = 0; o < each->GetOutCount(); ++o) {
        EXPECT_EQ(data->GetChannelCurve(o), each->GetChannelCurve(o)) << "output " << o;
        // Each equaliser's own points must match as well, since a rebuild leaves them holding the
        // curve it computed.
        EXPECT_EQ(data->GetOut(o).GetEQ().GetPoints(), each->GetOut(o).GetEQ().GetPoints()) << o;
    }
    for (int i = 0; i < each->GetInCount(); ++i)
        EXPECT_EQ(data->GetIn(i).GetEQ().GetPoints(), each->GetIn(i).GetEQ().GetPoints()) << i;
}

TEST(CAudio_Data, IndexOutsideTheFixedCountsIsCaughtNotFollowed) {
    const auto data = std::make_unique<CAudio_Data>();
    // Debug builds stop at the assertion; others must still stay inside the arrays.
    EXPECT_DEBUG_DEATH(data->GetIn(4).GetChannel(), "");
    EXPECT_DEBUG_DEATH(data->GetOut(-1).GetChannel(), "");
    // Outputs have filters 0 to 7 and inputs 0 to 5, so 8 and 6 are the first indices past the
    // end.
    EXPECT_DEBUG_DEATH(data->GetOut(0).GetBand(8).GetType(), "");
    EXPECT_DEBUG_DEATH(data->GetIn(0).GetBand(6).GetType(), "");
    EXPECT_DEBUG_DEATH(data->GetMeter(12), "");
    EXPECT_DEBUG_DEATH(data->CalcChannelCurve(8), "");
}
