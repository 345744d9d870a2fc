#include "model/CAudio_Data.h"
#include "model/ValueScales.h"
#include "response/FilterMath.h"
#include "response/PlotScale.h"
#include "response/graph/CFStatic.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace cfstatic_system_test {

struct NoOwner : IGraphOwner {
    void OnFilterDragged(int) override {}
};

// Sum level at the fine-grid point nearest f.
double SumAt(const CFStatic& graph, double f) {
    const SystemView& view = graph.GetSystemView();
    int best = 0;
    for (int i = 0; i < view.Grid().Size(); ++i) {
        if (std::abs(std::log(view.Grid().Freq(i) / f)) <
            std::abs(std::log(view.Grid().Freq(best) / f)))
            best = i;
    }
    return LevelDb(view.Sum()[best]);
}

// Output 1 low-passed, output 2 high-passed, Linkwitz-Riley 24 dB at 1 kHz from input A.
class CFStaticSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int o = 0; o < data.GetOutCount(); ++o)
            data.GetOut(o).SetRoute(o < 2 ? 0x1 : 0x0);
        for (CFilter* f : {&data.GetOut(0).GetLowPass(), &data.GetOut(1).GetHighPass()}) {
            f->SetSlope(kSlope24dB);
            f->SetFreqIndex(FreqToIndex(1000.0));
        }
        graph.resize(860, 382);
        graph.SetData(&data);
        graph.SetOwner(&owner);
        graph.Init();
        graph.SelectInput(0);
        graph.SelectOutput(1);
        graph.SetMode(CFStatic::ModeCrossover);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    }

    CAudio_Data data;
    NoOwner owner;
    CFStatic graph;
};

} // namespace cfstatic_system_test

using namespace cfstatic_system_test;

TEST_F(CFStaticSystemTest, DefaultViewUnchangedAfterTheSystemView) {
    graph.Redraw();
    const QImage before = graph.GetBuffer().copy();
    graph.SetSystemView(true);
    EXPECT_TRUE(graph.IsSystemView());
    EXPECT_NE(graph.GetBuffer(), before);
    graph.SetSystemView(false);
    EXPECT_EQ(graph.GetBuffer(), before);
}

// Dragging the high-pass corner an octave up opens a hole in the sum between the corners.
TEST_F(CFStaticSystemTest, SumFollowsACrossoverDrag) {
    graph.SetSystemView(true);
    EXPECT_EQ(graph.GetSystemInput(), 0);
    EXPECT_TRUE(graph.GetSystemView().Feeds(0));
    EXPECT_TRUE(graph.GetSystemView().Feeds(1));
    EXPECT_NEAR(SumAt(graph, 1414.0), 0.0, 0.2);
    const QImage before = graph.GetBuffer().copy();

    const CFilter& hp = data.GetOut(1).GetHighPass();
    const Rect& m = hp.m_rcMarker;
    const QPoint from((m.left + m.right) / 2, (m.top + m.bottom) / 2);
    const int octave = FreqToX(2000.0, graph.GetPlotRect().Width()) -
                       FreqToX(1000.0, graph.GetPlotRect().Width());
    QCursor::setPos(graph.mapToGlobal(QPoint(-500, -500)));
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    for (int dx = 4; dx <= octave; dx += 4)
        QTest::mouseMove(&graph, from + QPoint(dx, 0));
    QTest::mouseMove(&graph, from + QPoint(octave, 0));
    // Still dragging: the picture already shows the new sum.
    EXPECT_NEAR(hp.GetFreq() / 2000.0, 1.0, 0.03);
    EXPECT_LT(SumAt(graph, 1414.0), -3.0);
    EXPECT_NE(graph.GetBuffer(), before);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, from + QPoint(octave, 0));
    EXPECT_FALSE(graph.DescribeSystemAt(from.x()).isEmpty());
    EXPECT_TRUE(graph.DescribeSystemAt(from.x()).contains(QStringLiteral("sum")));
}

// A delay turns the phase faster than the fine grid resolves at high frequencies: the phase
// pane shows a gap there, not a fan of steep lines, while the resolved part is drawn.
TEST_F(CFStaticSystemTest, UnresolvedPhaseLeavesAGapInThePane) {
    data.GetOut(1).SetDelay(240); // about 5 ms
    graph.SetSystemView(true);
    const QImage& picture = graph.GetBuffer();
    const int W = graph.GetPlotRect().Width();
    const int H = graph.GetPlotRect().Height();
    const double ratio = picture.devicePixelRatio();
    const int top = DbToY(-35.0, H) + kPlotTop + 2;
    const int bottom = DbToY(-60.0, H) + kPlotTop - 2;
    // White pixels of the sum's phase trace between two frequencies.
    const auto traced = [&](double from, double to) {
        int n = 0;
        for (int x = FreqToX(from, W) + kPlotLeft; x < FreqToX(to, W) + kPlotLeft; ++x) {
            for (int y = top; y < bottom; ++y) {
                const QColor c = picture.pixelColor(QPoint(x, y) * ratio);
                n += c.red() > 200 && c.green() > 200 && c.blue() > 200;
            }
        }
        return n;
    };
    EXPECT_GT(traced(20.0, 60.0), 10);
    EXPECT_EQ(traced(8000.0, 19000.0), 0);
}
