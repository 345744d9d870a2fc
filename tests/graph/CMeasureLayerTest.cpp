#include "response/graph/CFStatic.h"

#include "model/CAudio_Data.h"
#include "model/CAudio_OutData.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"
#include "response/PlotScale.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace measurelayertest {

constexpr int kW = 860;
constexpr int kH = 382;
constexpr int kBand = 2;
constexpr int kBandIndex = 120; // about 1 kHz

// A measurement with its own level (as a microphone reads it), flat over 40 Hz..16 kHz.
GridCurve FlatMeasurement(double level) {
    GridCurve c;
    for (int i = 0; i < kFreqPoints; ++i) {
        c.valid[i] = FreqTable(i) >= 40.0 && FreqTable(i) <= 16000.0;
        c.db[i] = c.valid[i] ? level : 0.0;
    }
    return c;
}

// The same, falling 3 dB per decade: it never lies under the output curves.
GridCurve SlopedMeasurement(double level) {
    GridCurve c = FlatMeasurement(level);
    for (int i = 0; i < kFreqPoints; ++i)
        c.db[i] -= 3.0 * std::log10(FreqTable(i) / 1000.0);
    return c;
}

struct Graph {
    CAudio_Data data;
    std::unique_ptr<CFStatic> graph = std::make_unique<CFStatic>();
    explicit Graph(int mode) {
        graph->resize(kW, kH);
        graph->SetData(&data);
        graph->Init();
        graph->SelectOutput(0);
        graph->SetMode(mode);
    }
    QImage Shot() const { return graph->GetBuffer().copy(); }
    std::vector<CMeasureLayer::Line> Lines() {
        std::vector<CMeasureLayer::Line> lines;
        graph->GetMeasureLayer().Collect(&data.GetOut(0), 0, graph->GetPlotRect().Width(),
                                         graph->GetPlotRect().Height(), lines);
        return lines;
    }
    // A copy: the next Find collects the lines anew.
    std::optional<CMeasureLayer::Line> Find(CMeasureLayer::Kind kind) {
        const std::vector<CMeasureLayer::Line> lines = Lines();
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [kind](const auto& l) { return l.kind == kind; });
        if (it == lines.end())
            return std::nullopt;
        return *it;
    }
};

void ShowAll(CMeasureLayer& layer, bool shown) {
    for (const auto kind : {CMeasureLayer::Measured, CMeasureLayer::Predicted, CMeasureLayer::Target})
        layer.SetShown(kind, shown);
}

// With a measurement and a target held but every layer off, the graph is the very picture of a
// graph without them, in every mode; a layer shown and hidden again leaves no trace.
TEST(CMeasureLayerTest, LayersOffLeaveEveryPixelAsItWas) {
    for (const int mode : {CFStatic::ModeAllCurves, CFStatic::ModeInputEQ, CFStatic::ModeOutputEQ,
                           CFStatic::ModeCrossover}) {
        Graph plain(mode);
        Graph layered(mode);
        CMeasureLayer& layer = layered.graph->GetMeasureLayer();
        layer.SetMeasurement(0, FlatMeasurement(85.0));
        layer.SetTarget({TargetShape::Kind::Tilt, -1.0, {}, });
        layered.graph->Redraw();
        ASSERT_EQ(layered.Shot(), plain.Shot()) << "mode " << mode;

        ShowAll(layer, true);
        layered.graph->Redraw();
        EXPECT_NE(layered.Shot(), plain.Shot()) << "mode " << mode;
        ShowAll(layer, false);
        layered.graph->Redraw();
        EXPECT_EQ(layered.Shot(), plain.Shot()) << "mode " << mode;
    }
}

// The measurement's own level is taken out against the target over the passband; the prediction
// adds the band's gain, the output's gain and the crossover on top of that.
TEST(CMeasureLayerTest, PredictionAddsTheOutputsSettingsToTheNormalisedMeasurement) {
    Graph g(CFStatic::ModeOutputEQ);
    CMeasureLayer& layer = g.graph->GetMeasureLayer();
    layer.SetMeasurement(0, FlatMeasurement(91.3));
    ShowAll(layer, true);
    const int H = g.graph->GetPlotRect().Height();
    const int zeroRow = DbToY(0.0, H) + kPlotTop;

    const std::optional<CMeasureLayer::Line> measured = g.Find(CMeasureLayer::Measured);
    ASSERT_TRUE(measured.has_value());
    int first = 0;
    while (FreqTable(first) < 40.0)
        ++first;
    EXPECT_EQ(measured->first, first);
    EXPECT_EQ(measured->points[kBandIndex].y, zeroRow);
    const std::optional<CMeasureLayer::Line> target = g.Find(CMeasureLayer::Target);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->points[10].y, zeroRow);

    CFilter& band = g.data.GetOut(0).GetBand(kBand);
    band.SetFreqIndex(kBandIndex);
    band.SetGainIndex(kGainCodeZeroDb + 60); // +6.0 dB
    g.data.GetOut(0).SetGain(kOutputGainZeroDb - 20); // -2.0 dB
    const std::optional<CMeasureLayer::Line> predicted = g.Find(CMeasureLayer::Predicted);
    ASSERT_TRUE(predicted.has_value());
    EXPECT_EQ(predicted->points[kBandIndex].y, DbToY(4.0, H) + kPlotTop);
    EXPECT_EQ(predicted->points[measured->first].y, DbToY(-2.0, H) + kPlotTop);
}

// A drag with every layer on repaints only part of the plot, yet leaves the picture a full
// repaint gives.
TEST(CMeasureLayerTest, DragWithLayersOnEqualsAFullRepaint) {
    Graph g(CFStatic::ModeAllCurves);
    CMeasureLayer& layer = g.graph->GetMeasureLayer();
    layer.SetMeasurement(0, SlopedMeasurement(70.0));
    ShowAll(layer, true);
    CFilter& band = g.data.GetOut(0).GetBand(kBand);
    band.SetGainIndex(kGainCodeZeroDb + 40);
    for (int step = 0; step < 8; ++step) {
        band.SetFreqIndex(kBandIndex + 3 * step);
        g.graph->Redraw();
        const QImage stepped = g.Shot();
        g.graph->DrawFrame();
        g.graph->Redraw();
        ASSERT_EQ(stepped, g.Shot()) << "step " << step;
    }
    // The prediction is on screen: the only white inside the plot without markers.
    const auto whitePixels = [&g] {
        const QImage& img = g.graph->GetBuffer();
        const Rect& plot = g.graph->GetPlotRect();
        int n = 0;
        for (int y = plot.top + 1; y < plot.bottom - 1; ++y)
            for (int x = plot.left + 1; x < plot.right - 1; ++x)
                n += qRed(img.pixel(x, y)) > 240 && qGreen(img.pixel(x, y)) > 240 &&
                             qBlue(img.pixel(x, y)) > 240
                         ? 1
                         : 0;
        return n;
    };
    EXPECT_GT(whitePixels(), g.graph->GetPlotRect().Width() / 4);
    layer.SetShown(CMeasureLayer::Predicted, false);
    g.graph->Redraw();
    EXPECT_EQ(whitePixels(), 0);
}

} // namespace measurelayertest
