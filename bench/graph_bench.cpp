// The edit loop of a drag on the response graph: one filter recomputed through its setter, the
// eight output curves rebuilt and the plot repainted into its off-screen buffer, at the size the
// main window gives the graph.
#include "response/graph/CFStatic.h"

#include "model/CAudio_Data.h"
#include "model/CAudio_InData.h"
#include "model/CAudio_OutData.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kGraphWidth = 860;
constexpr int kGraphHeight = 382;

// A busy program: every band of every channel active, crossovers on, all outputs visible and
// fed from all inputs, so that every curve has all its stages to sum.
void FillProgram(CAudio_Data& data) {
    for (int in = 0; in < data.GetInCount(); ++in)
        for (int b = 0; b < data.GetIn(in).GetBandCount(); ++b) {
            CFilter& f = data.GetIn(in).GetBand(b);
            f.SetFreqIndex(30 + 35 * b + in);
            f.SetGainIndex(150 + 20 * b);
        }
    for (int out = 0; out < data.GetOutCount(); ++out) {
        CAudio_OutData& o = data.GetOut(out);
        o.SetRoute(0xF);
        o.SetCurveVisible(1);
        for (int b = 0; b < o.GetBandCount(); ++b) {
            CFilter& f = o.GetBand(b);
            f.SetFreqIndex(45 + 30 * b + out);
            f.SetGainIndex(240 - 15 * b);
        }
        o.GetHighPass().SetFamily(1);
        o.GetHighPass().SetSlope(3);
        o.GetHighPass().SetFreqIndex(40 + out);
        o.GetLowPass().SetSlope(2);
        o.GetLowPass().SetFreqIndex(200 - out);
    }
}

struct GraphFixture {
    CAudio_Data data;
    CFStatic graph;

    explicit GraphFixture(int mode) {
        FillProgram(data);
        graph.resize(kGraphWidth, kGraphHeight);
        graph.SetData(&data);
        graph.Init();
        graph.SelectInput(0);
        graph.SelectOutput(0);
        graph.SetMode(mode);
    }
};

void BM_DragStep(benchmark::State& state) {
    GraphFixture f(CFStatic::ModeOutputEQ);
    CFilter& band = f.data.GetOut(0).GetBand(2);
    int step = 0;
    for (auto _ : state) {
        band.SetFreqIndex(100 + (step++ & 31));
        f.graph.Redraw();
        benchmark::DoNotOptimize(f.graph.GetBuffer().constBits());
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The same step with a measurement on output 1: arg 0 the predicted layer alone, 1 the measured
// and target curves as well. The prediction follows the band: its changed stretch is repainted
// with the output curve's.
void BM_DragStepWithLayers(benchmark::State& state) {
    GraphFixture f(CFStatic::ModeOutputEQ);
    GridCurve measured;
    for (int i = 0; i < kFreqPoints; ++i) {
        // A driver's shape: rolled off below 60 Hz, a dip at 2 kHz.
        const double fHz = FreqTable(i);
        measured.valid[i] = fHz >= 30.0 && fHz <= 18000.0;
        measured.db[i] = 88.0 - 12.0 / (1.0 + (fHz / 60.0) * (fHz / 60.0)) -
                         4.0 / (1.0 + std::pow(std::log2(fHz / 2000.0) * 3.0, 2.0));
    }
    CMeasureLayer& layer = f.graph.GetMeasureLayer();
    layer.SetMeasurement(0, measured);
    layer.SetShown(CMeasureLayer::Predicted, true);
    layer.SetShown(CMeasureLayer::Measured, state.range(0) == 1);
    layer.SetShown(CMeasureLayer::Target, state.range(0) == 1);
    f.graph.Redraw();
    CFilter& band = f.data.GetOut(0).GetBand(2);
    int step = 0;
    for (auto _ : state) {
        band.SetFreqIndex(100 + (step++ & 31));
        f.graph.Redraw();
        benchmark::DoNotOptimize(f.graph.GetBuffer().constBits());
    }
}
BENCHMARK(BM_DragStepWithLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same step reached through the widget's own mouse path: a move event during a marker drag.
void BM_DragStepByMouse(benchmark::State& state) {
    GraphFixture f(CFStatic::ModeInputEQ);
    CFilter& band = f.data.GetIn(0).GetBand(2);
    const Rect& m = band.m_rcMarker;
    const QPointF start((m.left + m.right) / 2, (m.top + m.bottom) / 2);
    const auto send = [&f](QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, f.graph.mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&f.graph, &e);
    };
    send(QEvent::MouseMove, start, Qt::NoButton);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 64 pixels: a new frequency index on most steps.
        const int dx = step < 64 ? step : 127 - step;
        step = (step + 1) & 127;
        send(QEvent::MouseMove, start + QPointF(dx, 0), Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    benchmark::DoNotOptimize(band.GetFreq());
}
BENCHMARK(BM_DragStepByMouse)->Unit(benchmark::kMicrosecond);

} // namespace
