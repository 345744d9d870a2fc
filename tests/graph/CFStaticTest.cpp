#include "response/graph/CFStatic.h"

#include "model/CAudio_Data.h"
#include "model/CAudio_InData.h"
#include "model/CAudio_OutData.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"
#include "response/PlotScale.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

struct RecordingOwner : IGraphOwner {
    std::vector<int> calls;
    void OnFilterDragged(int filterIndex) override { calls.push_back(filterIndex); }
};

QPoint Centre(const Rect& rc) {
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Antialiased curves blend a little with the grid beneath them.
bool Near(const QColor& a, const QColor& b) {
    constexpr int kTolerance = 48;
    return std::abs(a.red() - b.red()) <= kTolerance &&
           std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

// Pixels bright in all three channels: marker labels are the only white inside the plot.
int CountWhite(const QImage& img, const Rect& rc) {
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const QColor c = img.pixelColor(x, y);
            n += (c.red() > 200 && c.green() > 200 && c.blue() > 200) ? 1 : 0;
        }
    return n;
}

class CFStaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.resize(860, 382);
        graph.SetData(&data);
        graph.SetOwner(&owner);
        graph.Init();
        graph.SelectInput(0);
        graph.SelectOutput(0);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    }

    // A move without buttons goes through the cursor, which ignores a move to where it is.
    void Hover(QPoint p) {
        QCursor::setPos(graph.mapToGlobal(QPoint(-500, -500)));
        QTest::mouseMove(&graph, p);
    }

    void Drag(QPoint from, const std::vector<QPoint>& path) {
        Hover(from);
        QTest::mousePress(&graph, Qt::LeftButton, {}, from);
        for (QPoint p : path)
            QTest::mouseMove(&graph, p);
        QTest::mouseRelease(&graph, Qt::LeftButton, {}, path.empty() ? from : path.back());
    }

    CFilter& InBand(int i) { return data.GetIn(0).GetBand(i); }
    CAudio_OutData& Out() { return data.GetOut(0); }

    CAudio_Data data;
    RecordingOwner owner;
    CFStatic graph;
};

TEST_F(CFStaticTest, IsTheNamedControlWithItsLayout) {
    EXPECT_EQ(graph.objectName(), "ctrl1101");
    EXPECT_FALSE(graph.accessibleName().isEmpty());
    EXPECT_EQ(graph.GetPlotRect(), (Rect{35, 10, 850, 362}));
    EXPECT_EQ(graph.GetGridX().front(), 35);
    EXPECT_EQ(graph.GetGridX()[17], FreqToX(1000, 815) + 35);
    EXPECT_TRUE(graph.IsTimerActive());
    graph.StopTimer();
    EXPECT_FALSE(graph.IsTimerActive());
}

// A fresh program is flat: each visible output lies on the 0 dB line in its own colour
// (stored as 0x00BBGGRR).
TEST_F(CFStaticTest, DefaultFlatCurvesDrawnInOutputColours) {
    struct Case {
        int output;
        QColor color;
    };
    const Case cases[] = {{0, QColor(255, 0, 0)},
                          {1, QColor(0, 192, 0)},
                          {3, QColor(255, 64, 255)},
                          {6, QColor(255, 128, 0)},
                          {7, QColor(0, 0, 255)}};
    const int zeroDbRow = DbToY(0.0, 352) + 10;
    for (const Case& c : cases) {
        for (int out = 0; out < 8; ++out)
            data.GetOut(out).SetCurveVisible(out == c.output ? 1 : 0);
        graph.Redraw();
        const QImage& img = graph.GetBuffer();
        for (int i : {1, 9, 17, 25}) { // columns between grid lines
            const int x = (graph.GetGridX()[i] + graph.GetGridX()[i + 1]) / 2;
            EXPECT_TRUE(Near(img.pixelColor(x, zeroDbRow), c.color))
                << "output " << c.output << " x " << x << " "
                << img.pixelColor(x, zeroDbRow).name().toStdString();
            EXPECT_EQ(img.pixelColor(x, zeroDbRow + 40), QColor(0, 0, 0));
        }
    }
    for (int out = 0; out < 8; ++out)
        data.GetOut(out).SetCurveVisible(0);
    graph.Redraw();
    EXPECT_EQ(graph.GetBuffer().pixelColor(333, zeroDbRow), QColor(149, 149, 149)); // grid
}

// Band 1 of input A starts at 1000 Hz, +10 dB (a level whose pixel row maps back to it
// exactly); the pointer grabs its marker at the centre.
TEST_F(CFStaticTest, MarkerDragStopsAtItsLimits) {
    struct Case {
        const char* name;
        int x, y; // pointer target, client coordinates
        double freq;
        double gain;
        int bypass;
    };
    const int zeroDbRow = DbToY(0.0, 352) + 10;
    const Case cases[] = {
        {"far left", -200, -1, 20.3, 10.0, 0},        {"far right", 2000, -1, 19585.0, 10.0, 0},
        {"far below", -1, 1000, 1000.0, -20.0, 0},    {"above the top", -1, -300, 1000.0, 20.0, 0},
        {"onto 0 dB", -1, zeroDbRow, 1000.0, 0.0, 1},
    };
    graph.SetMode(CFStatic::ModeInputEQ);
    for (const Case& c : cases) {
        InBand(0).SetFreqIndex(136);
        InBand(0).SetGainIndex(300);
        ASSERT_DOUBLE_EQ(InBand(0).GetFreq(), 1000.0);
        graph.Redraw();
        const QPoint from = Centre(InBand(0).m_rcMarker);
        const QPoint to(c.x == -1 ? from.x() : c.x, c.y == -1 ? from.y() : c.y);
        Drag(from, {from + QPoint(3, 3), to});
        EXPECT_DOUBLE_EQ(InBand(0).GetFreq(), c.freq) << c.name;
        EXPECT_DOUBLE_EQ(InBand(0).GetGain(), c.gain) << c.name;
        EXPECT_EQ(InBand(0).GetBypass(), c.bypass) << c.name;
        EXPECT_EQ(InBand(0).m_bDragMarker, 0) << c.name;
        const Rect& m = InBand(0).m_rcMarker;
        EXPECT_GE(m.left, 27) << c.name;
        EXPECT_GE(m.top, 10) << c.name;
        EXPECT_EQ(m.Width(), 16) << c.name;
        EXPECT_EQ(m.Height(), 16) << c.name;
    }
}

// Pinned at +20 dB the gain code cannot change, yet each move must still be reported; inside
// the plot a move that keeps frequency index and gain code is not.
TEST_F(CFStaticTest, MarkerAboveTheTopReportsEveryMove) {
    graph.SetMode(CFStatic::ModeInputEQ);
    InBand(2).SetFreqIndex(136);
    InBand(2).SetGainIndex(260);
    graph.Redraw();
    const QPoint from = Centre(InBand(2).m_rcMarker);
    Hover(from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    struct Step {
        QPoint offset;
        bool reported;
    };
    // Steps beyond the top, back to the start, then a pixel sideways within the same frequency
    // index and gain code.
    const Step steps[] = {
        {{0, -120}, true}, {{0, -130}, true}, {{0, -140}, true}, {{0, 0}, true}, {{1, 0}, false}};
    for (const Step& s : steps) {
        QTest::mouseMove(&graph, from + s.offset);
        graph.OnTimer(CFStatic::kTimerId);
        EXPECT_EQ(owner.calls.size(), s.reported ? 1u : 0u) << "step to " << s.offset.y();
        if (s.offset.y() < 0) {
            EXPECT_DOUBLE_EQ(InBand(2).GetGain(), 20.0);
        }
        owner.calls.clear();
    }
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, from);
}

TEST_F(CFStaticTest, SeveralEditsWithinOnePeriodGiveOneNotification) {
    graph.SetMode(CFStatic::ModeInputEQ);
    InBand(3).SetFreqIndex(100);
    InBand(3).SetGainIndex(220);
    graph.Redraw();
    const QPoint from = Centre(InBand(3).m_rcMarker);
    Drag(from, {from + QPoint(20, 0), from + QPoint(40, 10), from + QPoint(60, 20)});
    EXPECT_TRUE(graph.IsChanged());
    EXPECT_TRUE(owner.calls.empty());
    graph.OnTimer(2); // not the graph's timer
    EXPECT_TRUE(owner.calls.empty());
    graph.OnTimer(CFStatic::kTimerId);
    graph.OnTimer(CFStatic::kTimerId);
    EXPECT_EQ(owner.calls, std::vector<int>{3});
    EXPECT_FALSE(graph.IsChanged());
    EXPECT_GT(InBand(3).GetFreqIndex(), 100);
}

TEST_F(CFStaticTest, WidthHandleDragLimitsQ) {
    struct Case {
        const char* name;
        bool left;
        int toX;
        double q;
    };
    const double centreX = FreqToX(1000.0, 815) + 35;
    const Case cases[] = {
        {"left past the centre", true, int(centreX) + 60, 0.05},
        {"right past the centre", false, int(centreX) - 60, 0.05},
        {"right far out", false, 849, 3.0},
        {"left far out", true, 36, 3.0},
    };
    graph.SetMode(CFStatic::ModeInputEQ);
    for (const Case& c : cases) {
        InBand(1).SetFreqIndex(136);
        InBand(1).SetGainIndex(300);
        InBand(1).SetQIndex(19); // 1.0
        graph.Redraw();
        Hover(Centre(InBand(1).m_rcMarker)); // picks the band
        const QPoint handle = Centre(c.left ? InBand(1).m_rcQLeft : InBand(1).m_rcQRight);
        Drag(handle, {handle + QPoint(c.left ? -1 : 1, 0), QPoint(c.toX, handle.y())});
        EXPECT_DOUBLE_EQ(InBand(1).GetQ(), c.q) << c.name;
        EXPECT_DOUBLE_EQ(InBand(1).GetFreq(), 1000.0) << c.name;
        EXPECT_DOUBLE_EQ(InBand(1).GetGain(), 10.0) << c.name;
    }
}

TEST_F(CFStaticTest, CrossoverDragKeepsTheOrderAndSwitchesOff) {
    struct Case {
        const char* name;
        bool highPass;
        int toX;
        int index; // expected table index afterwards
        bool flat;
    };
    const int hpStart = 90, lpStart = 150;
    const Case cases[] = {
        {"high-pass past the low-pass", true, 840, lpStart, false},
        {"low-pass below the high-pass", false, 40, hpStart, false},
        {"high-pass to the left edge", true, -50, 0, true},
        {"low-pass to the right edge", false, 900, 240, true},
        {"high-pass within range", true, FreqToX(FreqTable(120), 815) + 35, 120, false},
    };
    graph.SetMode(CFStatic::ModeCrossover);
    for (const Case& c : cases) {
        Out().GetHighPass().SetFreqIndex(hpStart);
        Out().GetLowPass().SetFreqIndex(lpStart);
        graph.Redraw();
        CFilter& f = c.highPass ? Out().GetHighPass() : Out().GetLowPass();
        const QPoint from = Centre(f.m_rcMarker);
        const int top = f.m_rcMarker.top;
        Drag(from, {from + QPoint(2, 0), QPoint(c.toX, from.y())});
        EXPECT_EQ(f.GetFreqIndex(), c.index) << c.name;
        EXPECT_DOUBLE_EQ(f.GetFreq(), FreqTable(c.index)) << c.name;
        const auto& r = f.GetResponse();
        const bool flat = std::all_of(r.begin(), r.end(), [](double v) { return v == 0.0; });
        EXPECT_EQ(flat, c.flat) << c.name;
        EXPECT_EQ(f.m_rcMarker.top, top) << c.name;
        EXPECT_EQ(f.GetStoredIndex(), c.highPass ? hpStart : lpStart) << c.name;
        EXPECT_LE(Out().GetHighPass().GetFreqIndex(), Out().GetLowPass().GetFreqIndex());
        graph.OnTimer(CFStatic::kTimerId);
        EXPECT_EQ(owner.calls.size(), 1u) << c.name;
        owner.calls.clear();
    }
}

// The size-all cursor appears over a marker, and over a width handle only where the handles
// are live: every band on the input page, peaking bands only on the output page.
TEST_F(CFStaticTest, HoverChangesTheCursor) {
    struct Case {
        const char* name;
        int mode;
        int type;
        bool handleHot;
    };
    const Case cases[] = {
        {"input peaking", CFStatic::ModeInputEQ, kFilterPeak, true},
        {"input shelf", CFStatic::ModeInputEQ, kFilterLowShelf, true},
        {"output peaking", CFStatic::ModeOutputEQ, kFilterPeak, true},
        {"output shelf", CFStatic::ModeOutputEQ, kFilterHighShelf, false},
    };
    for (const Case& c : cases) {
        graph.SetMode(c.mode);
        CFilter& band =
            c.mode == CFStatic::ModeInputEQ ? data.GetIn(0).GetBand(4) : Out().GetBand(4);
        band.SetType(c.type);
        band.SetFreqIndex(136);
        band.SetGainIndex(300);
        band.SetQIndex(39); // 2 octaves each side: handles well clear of the marker
        graph.Redraw();
        Hover(QPoint(600, 300));
        EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor) << c.name;
        Hover(Centre(band.m_rcMarker));
        EXPECT_EQ(graph.cursor().shape(), Qt::SizeAllCursor) << c.name;
        EXPECT_EQ(graph.GetCurFilter(), &band) << c.name;
        EXPECT_EQ(graph.GetCurBand(), 4) << c.name;
        QTest::mouseMove(&graph, Centre(band.m_rcQRight));
        EXPECT_EQ(graph.cursor().shape(), c.handleHot ? Qt::SizeAllCursor : Qt::ArrowCursor)
            << c.name;
    }
}

// Each mode shows its own markers; the pictures are kept for a look.
TEST_F(CFStaticTest, ModeShowsItsMarkers) {
    for (int i = 0; i < 6; ++i) {
        data.GetIn(0).GetBand(i).SetFreqIndex(40 + 30 * i);
        data.GetIn(0).GetBand(i).SetGainIndex(290);
        Out().GetBand(i).SetFreqIndex(55 + 30 * i);
        Out().GetBand(i).SetGainIndex(120);
    }
    Out().GetBand(2).SetQIndex(29);
    Out().GetHighPass().SetFreqIndex(50);
    Out().GetLowPass().SetFreqIndex(190);
    data.GetIn(1).GetBand(0).SetFreqIndex(150);
    data.GetIn(1).GetBand(0).SetGainIndex(250);
    data.GetIn(1).GetBand(0).SetType(kFilterHighShelf);
    Out().SetRoute(0x3);
    for (int out = 1; out < 4; ++out) {
        data.GetOut(out).GetHighPass().SetFreqIndex(30 + 20 * out);
        data.GetOut(out).GetLowPass().SetFreqIndex(200 - 10 * out);
        data.GetOut(out).GetBand(0).SetFreqIndex(100 + 25 * out);
        data.GetOut(out).GetBand(0).SetGainIndex(170 + 10 * out);
    }
    for (int out = 4; out < 8; ++out)
        data.GetOut(out).SetCurveVisible(0);

    struct Case {
        int mode;
        bool inputMarkers, outputMarkers, crossoverMarkers;
    };
    const Case cases[] = {{CFStatic::ModeAllCurves, false, false, false},
                          {CFStatic::ModeInputEQ, true, false, false},
                          {CFStatic::ModeOutputEQ, false, true, false},
                          {CFStatic::ModeCrossover, false, false, true}};
    for (const Case& c : cases) {
        graph.SetMode(c.mode);
        if (c.mode == CFStatic::ModeOutputEQ)
            Hover(Centre(Out().GetBand(2).m_rcMarker)); // shows the handles in the picture
        const QImage& img = graph.GetBuffer();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(CountWhite(img, data.GetIn(0).GetBand(i).m_rcMarker) > 0, c.inputMarkers)
                << "mode " << c.mode << " input band " << i;
            EXPECT_EQ(CountWhite(img, Out().GetBand(i).m_rcMarker) > 0, c.outputMarkers)
                << "mode " << c.mode << " output band " << i;
        }
        for (const CFilter* f : {&Out().GetHighPass(), &Out().GetLowPass()})
            EXPECT_EQ(CountWhite(img, f->m_rcMarker) > 0, c.crossoverMarkers) << "mode " << c.mode;
        const std::string path =
            std::string(DSP_BINARY_DIR) + "/graph_mode" + std::to_string(c.mode) + ".png";
        EXPECT_TRUE(img.save(QString::fromStdString(path))) << path;
    }
    // A hidden crossover filter has no marker to show or grab.
    Out().GetLowPass().SetEnabled(0);
    graph.Redraw();
    EXPECT_EQ(CountWhite(graph.GetBuffer(), Out().GetLowPass().m_rcMarker), 0);
}

// Switching channel or page forgets the filter under the pointer with its drag state.
TEST_F(CFStaticTest, SelectionChangeDropsThePickedFilter) {
    graph.SetMode(CFStatic::ModeInputEQ);
    InBand(0).SetFreqIndex(136);
    InBand(0).SetGainIndex(260);
    graph.Redraw();
    const QPoint from = Centre(InBand(0).m_rcMarker);
    Hover(from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    ASSERT_EQ(InBand(0).m_bDragMarker, 1);
    graph.SelectInput(1);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, from);
    EXPECT_EQ(graph.GetCurFilter(), nullptr);
    EXPECT_EQ(InBand(0).m_bDragMarker, 0);
    graph.SelectInput(0);
    Hover(from + QPoint(1, 1));
    QTest::mouseMove(&graph, from + QPoint(40, 0));
    EXPECT_DOUBLE_EQ(InBand(0).GetFreq(), 1000.0);
    EXPECT_FALSE(graph.IsChanged());
}

} // namespace

namespace {

// Every band of every channel in use, all outputs fed from all inputs: curves that cross each
// other and the labels.
void FillBusyProgram(CAudio_Data& d, int shift) {
    for (int in = 0; in < d.GetInCount(); ++in)
        for (int b = 0; b < d.GetIn(in).GetBandCount(); ++b) {
            d.GetIn(in).GetBand(b).SetFreqIndex(30 + 35 * b + in + shift);
            d.GetIn(in).GetBand(b).SetGainIndex(150 + 20 * b);
        }
    for (int out = 0; out < d.GetOutCount(); ++out) {
        CAudio_OutData& o = d.GetOut(out);
        o.SetRoute(0xF);
        o.SetCurveVisible(1);
        for (int b = 0; b < o.GetBandCount(); ++b) {
            o.GetBand(b).SetFreqIndex(45 + 30 * b + out);
            o.GetBand(b).SetGainIndex(240 - 15 * b);
        }
        o.GetHighPass().SetFamily(out % 3);
        o.GetHighPass().SetSlope(3);
        o.GetHighPass().SetFreqIndex(40 + out);
        o.GetLowPass().SetSlope(2);
        o.GetLowPass().SetFreqIndex(200 - out);
    }
}

} // namespace

// A drag step repaints only what changed; after every step the picture must be, pixel for
// pixel, the one a full repaint gives: in each mode, for markers, width handles and crossover
// corners, with and without the faint curves of a second program.
TEST_F(CFStaticTest, PartialRepaintsEqualAFullRepaint) {
    CAudio_Data ghost;
    FillBusyProgram(data, 0);
    FillBusyProgram(ghost, 4);
    struct Case {
        const char* name;
        int mode;
        bool withGhost;
        std::function<QPoint()> grab;
        QPoint step;
    };
    const Case cases[] = {
        {"input band marker", CFStatic::ModeInputEQ, false,
         [&] { return Centre(InBand(2).m_rcMarker); }, {5, 2}},
        {"input width handle", CFStatic::ModeInputEQ, true,
         [&] {
             Hover(Centre(InBand(2).m_rcMarker));
             return Centre(InBand(2).m_rcQRight);
         },
         {4, 0}},
        {"output band marker", CFStatic::ModeOutputEQ, true,
         [&] { return Centre(Out().GetBand(1).m_rcMarker); }, {-6, -3}},
        {"high-pass corner", CFStatic::ModeCrossover, true,
         [&] { return Centre(Out().GetHighPass().m_rcMarker); }, {7, 0}},
    };
    const QRect plot(35, 10, 815, 352);
    for (const Case& c : cases) {
        graph.SetGhostData(c.withGhost ? &ghost : nullptr);
        graph.SetMode(c.mode);
        graph.Redraw();
        const auto expectFullRepaintEquals = [&](const std::string& when, int& partial) {
            partial += graph.GetLastRepaint() != plot ? 1 : 0;
            const QImage stepped = graph.GetBuffer().copy();
            graph.DrawFrame();
            graph.Redraw();
            ASSERT_EQ(graph.GetLastRepaint(), plot);
            const QImage& full = graph.GetBuffer();
            ASSERT_EQ(stepped.size(), full.size());
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x)
                    ASSERT_EQ(stepped.pixel(x, y), full.pixel(x, y))
                        << c.name << ", " << when << ": pixel " << x << "," << y;
        };
        const QPoint from = c.grab();
        Hover(from);
        QTest::mousePress(&graph, Qt::LeftButton, {}, from);
        int partial = 0;
        QPoint at = from;
        for (int i = 0; i < 12; ++i) {
            at += i < 8 ? c.step : -2 * c.step;
            QTest::mouseMove(&graph, at);
            expectFullRepaintEquals("step " + std::to_string(i), partial);
        }
        QTest::mouseRelease(&graph, Qt::LeftButton, {}, at);
        expectFullRepaintEquals("after the release", partial);
        EXPECT_GT(partial, 6) << c.name << ": steps repainted in part";
    }
}

// The grid is painted once at start-up, although the resize event of the size given before
// Init only arrives with the show; a real resize still paints it again at the new size.
TEST_F(CFStaticTest, GridPaintedOnceUntilTheSizeChanges) {
    EXPECT_EQ(graph.GetStaticPaintCount(), 1);
    const QImage started = graph.GetBuffer().copy();
    graph.DrawFrame();
    graph.Redraw();
    EXPECT_EQ(graph.GetBuffer(), started);
    graph.resize(700, 300);
    EXPECT_EQ(graph.GetStaticPaintCount(), 3);
    EXPECT_EQ(graph.GetBuffer().width(), 700);
}

namespace {

// Each key is one step of the drag path, with the drag's limits: a band stops one table step
// short of either end, the gain at +-20 dB, Q at 0.05 and 3.0; a shelf band's Q has no keys on
// the output page.
TEST_F(CFStaticTest, KeysStepTheSelectedBandWithinTheDragLimits) {
    struct Case {
        const char* name;
        int mode;
        int band;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int presses;
        int index, gain, q; // expected afterwards
    };
    const int startIndex = 136, startGain = 300, startQ = 20;
    const Case cases[] = {
        {"right", CFStatic::ModeInputEQ, 0, Qt::Key_Right, {}, 3, 139, 300, 20},
        {"shift left", CFStatic::ModeInputEQ, 1, Qt::Key_Left, Qt::ShiftModifier, 2, 116, 300, 20},
        {"up", CFStatic::ModeInputEQ, 2, Qt::Key_Up, {}, 4, 136, 304, 20},
        {"shift down", CFStatic::ModeInputEQ, 3, Qt::Key_Down, Qt::ShiftModifier, 1, 136, 290, 20},
        {"plus", CFStatic::ModeInputEQ, 4, Qt::Key_Plus, {}, 2, 136, 300, 22},
        {"minus", CFStatic::ModeOutputEQ, 5, Qt::Key_Minus, {}, 3, 136, 300, 17},
        {"far right", CFStatic::ModeInputEQ, 0, Qt::Key_Right, Qt::ShiftModifier, 20, 239, 300, 20},
        {"far left", CFStatic::ModeOutputEQ, 0, Qt::Key_Left, Qt::ShiftModifier, 20, 1, 300, 20},
        {"top", CFStatic::ModeInputEQ, 1, Qt::Key_Up, Qt::ShiftModifier, 20, 136, 400, 20},
        {"bottom", CFStatic::ModeInputEQ, 1, Qt::Key_Down, Qt::ShiftModifier, 40, 136, 0, 20},
        {"widest", CFStatic::ModeInputEQ, 2, Qt::Key_Plus, {}, 70, 136, 300, 59},
        {"narrowest", CFStatic::ModeInputEQ, 2, Qt::Key_Minus, {}, 30, 136, 300, 0},
    };
    graph.setFocus();
    for (const Case& c : cases) {
        graph.SetMode(c.mode);
        CFilter& band = c.mode == CFStatic::ModeInputEQ ? InBand(c.band) : Out().GetBand(c.band);
        band.SetType(0);
        band.SetFreqIndex(startIndex);
        band.SetGainIndex(startGain);
        band.SetQIndex(startQ);
        graph.Redraw();
        QTest::keyClick(&graph, static_cast<Qt::Key>(Qt::Key_1 + c.band));
        ASSERT_EQ(graph.GetCurFilter(), &band) << c.name;
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(&graph, c.key, c.mods);
        EXPECT_EQ(band.GetFreqIndex(), c.index) << c.name;
        EXPECT_EQ(band.GetGainCode(), c.gain) << c.name;
        EXPECT_EQ(band.GetQCode(), c.q) << c.name;
        // Sent as a drag is: from the period's timer, once.
        EXPECT_TRUE(owner.calls.empty()) << c.name;
        graph.OnTimer(CFStatic::kTimerId);
        EXPECT_EQ(owner.calls, std::vector<int>{c.band}) << c.name;
        owner.calls.clear();
    }
    // Shelf bands of an output keep their Q; a band landing on 0 dB is bypassed, as dragged.
    graph.SetMode(CFStatic::ModeOutputEQ);
    CFilter& shelf = Out().GetBand(3);
    shelf.SetType(1);
    shelf.SetQIndex(10);
    shelf.SetGainIndex(201);
    QTest::keyClick(&graph, Qt::Key_4);
    QTest::keyClick(&graph, Qt::Key_Plus);
    EXPECT_EQ(shelf.GetQCode(), 10);
    QTest::keyClick(&graph, Qt::Key_Down);
    EXPECT_EQ(shelf.GetBypass(), 1);
    // Bands 7 and 8 of an output are its crossover: no keys reach them there.
    EXPECT_FALSE(graph.SelectBand(6));
}

TEST_F(CFStaticTest, CrossoverKeysKeepTheOrderAndSwitchOff) {
    graph.SetMode(CFStatic::ModeCrossover);
    graph.setFocus();
    CFilter& hp = Out().GetHighPass();
    CFilter& lp = Out().GetLowPass();
    hp.SetFreqIndex(90);
    lp.SetFreqIndex(100);
    graph.Redraw();
    QTest::keyClick(&graph, Qt::Key_H);
    ASSERT_EQ(graph.GetCurFilter(), &hp);
    QTest::keyClick(&graph, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&graph, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(hp.GetFreqIndex(), 100); // stops at the low-pass
    QTest::keyClick(&graph, Qt::Key_Up); // no gain on a corner
    EXPECT_EQ(hp.GetFreqIndex(), 100);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&graph, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(hp.GetFreqIndex(), 0);
    const auto flat = [](const CFilter& f) {
        const auto& r = f.GetResponse();
        return std::all_of(r.begin(), r.end(), [](double v) { return v == 0.0; });
    };
    EXPECT_TRUE(flat(hp));
    EXPECT_EQ(graph.DescribeSelection(), QStringLiteral("High-pass: off"));
    QTest::keyClick(&graph, Qt::Key_L);
    ASSERT_EQ(graph.GetCurFilter(), &lp);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&graph, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(lp.GetFreqIndex(), 240);
    EXPECT_TRUE(flat(lp));
    EXPECT_EQ(hp.GetStoredIndex(), 90); // the window stores what it sends
    graph.OnTimer(CFStatic::kTimerId);
    EXPECT_EQ(owner.calls.size(), 1u);
}

// The selected marker is framed in the highlight colour while the graph has the focus from
// the keyboard, and the picture is as before once it loses it.
TEST_F(CFStaticTest, SelectedMarkerIsFramedOnlyWithTheFocus) {
    graph.SetMode(CFStatic::ModeInputEQ);
    InBand(1).SetFreqIndex(120);
    InBand(1).SetGainIndex(260);
    graph.Redraw();
    graph.clearFocus();
    ASSERT_TRUE(graph.SelectBand(1));
    const QImage unfocused = graph.GetBuffer().copy();
    const QColor highlight(10, 200, 250);
    graph.SetFocusColor(highlight);
    // Focus that a click or the window's activation gave shows nothing.
    graph.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(graph.hasFocus());
    EXPECT_EQ(graph.GetBuffer(), unfocused);
    graph.clearFocus();
    graph.setFocus(Qt::ShortcutFocusReason);
    QApplication::processEvents();
    const QImage focused = graph.GetBuffer().copy();
    const Rect& m = InBand(1).m_rcMarker;
    const qreal ratio = focused.devicePixelRatio();
    EXPECT_EQ(focused.pixelColor((QPointF(m.left - 1, m.top - 1) * ratio).toPoint()), highlight);
    EXPECT_NE(focused, unfocused);
    graph.clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(graph.GetBuffer(), unfocused);
}

} // namespace
