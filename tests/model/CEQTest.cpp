/*
 * Tests CEQ: the band numbers and defaults CreateBands gives input and output equalisers, how its
 * curve getters sum chosen band responses into plot points, and that CopyFrom moves settings
 * without recomputing any response.
 */
#include "model/CEQ.h"

#include "response/PlotScale.h"

#include <gtest/gtest.h>

namespace {

const Rect kPlot{35, 10, 850, 362};
constexpr int kZeroDbY = 88 + kPlotTop;

CEQ Output() {
    CEQ eq;
    // An output equaliser: six bands, then the high-pass and the low-pass.
    eq.CreateBands(false, 8);
    return eq;
}

} // namespace

TEST(CEQ, BandsAndBlockNumbers) {
    CEQ input;
    input.CreateBands(true, 6);
    ASSERT_EQ(input.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(input.GetAt(i).GetBandNo(), i + 2);
        EXPECT_EQ(input.GetAt(i).GetIsEQ(), 1);
    }

    const CEQ output = Output();
    ASSERT_EQ(output.GetCount(), 8);
    for (int i = 0; i < 6; ++i) {
        const CFilter& band = output.GetAt(i);
        EXPECT_EQ(band.GetBandNo(), i + 4);
        EXPECT_EQ(band.GetType(), kFilterPeak);
        EXPECT_EQ(band.GetFreq(), 19.7);
        EXPECT_EQ(band.GetBypass(), 1);
    }
    const CFilter& highPass = output.GetAt(6);
    const CFilter& lowPass = output.GetAt(7);
    EXPECT_EQ(highPass.GetType(), kFilterHighPass);
    EXPECT_EQ(lowPass.GetType(), kFilterLowPass);
    for (const CFilter* f : {&highPass, &lowPass}) {
        EXPECT_EQ(f->GetIsEQ(), 0);
        EXPECT_EQ(f->GetBandNo(), 3);
        EXPECT_EQ(f->GetBypass(), 1);
        EXPECT_EQ(f->GetFamily(), 0);
        EXPECT_EQ(f->GetSlope(), 0);
    }
    // The crossovers start at the two ends of the frequency table, index 0 and index 240, where a
    // filter is flat.
    EXPECT_EQ(highPass.GetFreq(), 19.7);
    EXPECT_EQ(highPass.GetStoredIndex(), 0);
    EXPECT_EQ(lowPass.GetFreq(), 20000.0);
    EXPECT_EQ(lowPass.GetStoredIndex(), 240);
}

TEST(CEQ, CurvesSumTheirBandsInPixels) {
    CEQ eq = Output();
    eq.SetRect(kPlot);
    for (int i = 0; i < kFreqPoints; ++i) {
        // x is the table frequency scaled to the 815-pixel width; y is the summed dB, turned into
        // pixels once, over the 352-pixel height and offset by the plot top.
        EXPECT_EQ(eq.GetPoints()[i].x, FreqToX(FreqTable(i), 815) + kPlotLeft);
        EXPECT_EQ(eq.GetPoints()[i].y, kZeroDbY); // a new equaliser is flat
    }
    EXPECT_EQ(eq.GetPoints()[0].x, 34);
    EXPECT_EQ(eq.GetPoints()[240].x, 848);

    CFilter& band = eq.GetAt(2);
    band.SetFreqIndex(136);
    band.SetGainIndex(300);
    CFilter& highPass = eq.GetAt(6);
    highPass.SetFamily(2);
    highPass.SetFreqIndex(100);

    const auto expectCurve = [&](bool withBand, bool withHighPass, const char* name) {
        for (int i = 0; i < kFreqPoints; ++i) {
            double sum = 0.0;
            if (withBand)
                sum += band.GetResponse()[i];
            if (withHighPass)
                sum += highPass.GetResponse()[i];
            ASSERT_EQ(eq.GetPoints()[i].y, DbToY(sum, 352) + kPlotTop) << name << " " << i;
        }
    };
    // GetCurve sums every band, GetEQCurve only the equaliser bands, and GetXoverCurve only the
    // crossovers; each call rewrites the points that the next check reads.
    eq.GetCurve();
    expectCurve(true, true, "all bands");
    eq.GetEQCurve();
    expectCurve(true, false, "equaliser bands");
    eq.GetXoverCurve();
    expectCurve(false, true, "crossover");
    // A disabled filter drops out of the sum.
    highPass.SetEnabled(0);
    eq.GetXoverCurve();
    expectCurve(false, false, "crossover with the high-pass disabled");
}

TEST(CEQ, CopyFromCopiesEveryBandWithoutRecomputing) {
    CEQ src = Output();
    src.GetAt(0).SetGainIndex(250);
    src.GetAt(7).SetFreqIndex(200);
    CEQ dst = Output();
    const auto lowPassResponse = dst.GetAt(7).GetResponse();
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetAt(0).GetGain(), 5.0);
    EXPECT_EQ(dst.GetAt(7).GetFreq(), FreqTable(200));
    // The stored index stays the destination's, and the response stays as it was before the copy,
    // so a caller has to recompute after CopyFrom.
    EXPECT_EQ(dst.GetAt(7).GetStoredIndex(), 240);
    EXPECT_EQ(dst.GetAt(7).GetResponse(), lowPassResponse);
}
