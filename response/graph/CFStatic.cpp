/*
 * Draws the processor's response graph and turns pointer drags into equaliser and crossover filter
 * changes. A static layer holds the frame, grid and axis labels and is repainted only for a new
 * size or pixel ratio; a buffer layer copies it and carries the curves and markers. Redraw builds
 * a Scene, compares it with the last one to find the smallest changed rectangle, repaints just
 * that from the static layer and swaps the scenes. Mouse events go by mode to the EQ or crossover
 * handlers, which share m_pCurFilter, m_bHot and the filter's hover and drag flags. Each change is
 * reported at once, and the timer reports OnFilterDragged at most once per period. Nothing is
 * drawn before Init, and the EQ rectangles of data given to SetData are set by the next Layout.
 */
#include "response/graph/CFStatic.h"

#include "model/CAudio_Data.h"
#include "model/CAudio_InData.h"
#include "model/CAudio_OutData.h"
#include "model/CEQ.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"
#include "response/PlotScale.h"
#include "response/graph/CGraphAccessible.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

// Plot margins inside the client area: room for the dB labels on the left and the frequency
// labels below.
constexpr int kPlotMarginRight = 10;
constexpr int kPlotMarginBottom = 20;
// A marker is a 16 x 16 square; a crossover marker that follows the pointer keeps its centre
// on it.
constexpr int kMarkerHalf = 8;
// Sixteen grid rows of 5 dB each over the 80 dB of the plot.
constexpr int kGridRows = 16;
// An output's equaliser ends with its crossover pair, which has no band marker.
constexpr double kQMin = 0.05;
// Bounds for the octave span DragQ measures between a band's centre and the pointer, before QCode
// turns it into a code.
constexpr double kQMax = 3.0;
constexpr int kGhostAlpha = 130; // the inactive program's curves: seen, but behind
// Reach of a line's antialiasing and caps, and of a label's glyphs, beyond their points.
constexpr int kDamageMargin = 3;

const QColor kBackColor(0, 0, 0);
const QColor kFrameColor(255, 255, 255);
const QColor kGridColor(149, 149, 149);
const QColor kAxisTextColor(255, 255, 0);
const QColor kMarkerTextColor(255, 255, 255);
const QColor kInputHandleColor(255, 0, 0);

// Vertical grid lines: 20..100 Hz, 200..1000 Hz and 2000..10000 Hz.
constexpr std::array<int, CFStatic::kGridCount> MakeGridFrequencies() {
    // Three decades of k times 10, 100 and 1000, for k from 2 to 10, give 27 values from 20 to
    // 10000 Hz, with no repeat at 100 or 1000.
    std::array<int, CFStatic::kGridCount> f{};
    int n = 0;
    for (int decade = 10; decade <= 1000; decade *= 10)
        for (int k = 2; k <= 10; ++k)
            f[n++] = k * decade;
    return f;
}
constexpr std::array<int, CFStatic::kGridCount> kGridFrequencies = MakeGridFrequencies();

QColor FromColorRef(ColorRef c) {
    // Red is the low byte, green the next and blue the third; the top byte is ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect ToQRect(const Rect& rc) {
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

// The outline of a window rectangle: the right and bottom edges lie just inside.
void FrameRect(QPainter& dc, const Rect& rc) {
    // A one-pixel pen drawing a QRect covers width + 1 columns, so the size is cut by one to keep
    // the right and bottom edges inside rc.
    dc.drawRect(QRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
}

Point MarkerCentre(const CFilter& f) {
    return {(f.m_rcMarker.left + f.m_rcMarker.right) / 2,
            (f.m_rcMarker.top + f.m_rcMarker.bottom) / 2};
}

Point ToPoint(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

// m_hCursor is the move cursor that UpdateCursor shows while m_bHot is set.
CFStatic::CFStatic(QWidget* parent) : QWidget(parent), m_hCursor(Qt::SizeAllCursor) {
    // Before anything asks for the graph's accessible interface, which is then kept.
    CGraphAccessible::Install();
    setObjectName(QStringLiteral("ctrl%1").arg(kControlId));
    setAccessibleName(QStringLiteral("Response graph"));
    // No focus policy: a click leaves the field being typed in alone, and the window's start
    // gives it no focus. Only the window's focus keys put the focus here.
    setFocusPolicy(Qt::NoFocus);
    // Move events arrive without a button held, which hover detection and the system view's hover
    // column need.
    setMouseTracking(true);
    // Every pixel comes from the off-screen buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_fontAxis = font();
    m_fontAxis.setPixelSize(11);
    m_fontMarker = m_fontAxis;
    m_fontMarker.setBold(true);
}

CFStatic::~CFStatic() = default;

void CFStatic::SetData(CAudio_Data* pData) {
    m_pData = pData;
    // Both tables are cleared first, so slots beyond the new data's counts hold null rather than
    // pointers into old data.
    m_pInputs.fill(nullptr);
    m_pOutputs.fill(nullptr);
    if (pData == nullptr)
        return;
    for (int i = 0; i < kInputCount && i < pData->GetInCount(); ++i)
        m_pInputs[i] = &pData->GetIn(i);
    for (int i = 0; i < kOutputCount && i < pData->GetOutCount(); ++i)
        m_pOutputs[i] = &pData->GetOut(i);
}

void CFStatic::SetGhostData(CAudio_Data* pGhost) {
    m_pGhost = pGhost;
    // The ghost needs m_rcPlot, which Layout sets and which exists only after Init.
    if (m_bInit)
        Layout();
}

void CFStatic::SetOwner(IGraphOwner* pOwner) {
    m_pOwner = pOwner;
}

void CFStatic::Init() {
    if (m_pOwner == nullptr) {
        // Without an explicit owner, the nearest ancestor widget that is an IGraphOwner is used.
        for (QWidget* w = parentWidget(); w != nullptr && m_pOwner == nullptr;
             w = w->parentWidget())
            m_pOwner = dynamic_cast<IGraphOwner*>(w);
    }
    m_bInit = true;
    Layout();
    m_timer.start(kTimerPeriodMs, this);
    // The frame is painted before Redraw, so the buffer the curves go onto starts from the new
    // static layer.
    DrawFrame();
    Redraw();
}

void CFStatic::Layout() {
    m_rcClient = {0, 0, width(), height()};
    m_rcPlot = {m_rcClient.left + kPlotLeft, m_rcClient.top + kPlotTop,
                m_rcClient.right - kPlotMarginRight, m_rcClient.bottom - kPlotMarginBottom};
    const int W = m_rcPlot.Width();
    for (int i = 0; i < kGridCount; ++i)
        m_nGridX[i] = FreqToX(kGridFrequencies[i], W) + kPlotLeft;
    for (CAudio_InData* in : m_pInputs)
        if (in != nullptr)
            in->GetEQ().SetRect(m_rcPlot);
    for (CAudio_OutData* out : m_pOutputs)
        if (out != nullptr)
            out->GetEQ().SetRect(m_rcPlot);
    if (m_pData != nullptr)
        m_pData->SetCurveRect(m_rcPlot);
    if (m_pGhost != nullptr) {
        for (int i = 0; i < m_pGhost->GetInCount(); ++i)
            m_pGhost->GetIn(i).GetEQ().SetRect(m_rcPlot);
        for (int i = 0; i < m_pGhost->GetOutCount(); ++i)
            m_pGhost->GetOut(i).GetEQ().SetRect(m_rcPlot);
        m_pGhost->SetCurveRect(m_rcPlot);
    }
}

void CFStatic::SelectInput(int i) {
    // The system input is clamped to the input table, yet m_nCurInput keeps i as given; an index
    // out of range leaves no input EQ to edit.
    m_nSystemInput = std::clamp(i, 0, kInputCount - 1);
    // The old selection is cleared while m_pCurFilter still points into the EQ being left.
    ClearSelection();
    m_nCurInput = i;
    m_pCurInput = (i >= 0 && i < kInputCount) ? m_pInputs[i] : nullptr;
    m_pInEQ = m_pCurInput != nullptr ? &m_pCurInput->GetEQ() : nullptr;
    Redraw();
}

void CFStatic::SelectOutput(int i) {
    ClearSelection();
    m_nCurOutput = i;
    m_pCurOutput = (i >= 0 && i < kOutputCount) ? m_pOutputs[i] : nullptr;
    m_pOutEQ = m_pCurOutput != nullptr ? &m_pCurOutput->GetEQ() : nullptr;
    Redraw();
}

void CFStatic::SetMode(int m) {
    // The filter under the pointer belongs to the old mode's markers.
    if (m != m_nMode)
        ClearSelection();
    m_nMode = m;
    Redraw();
}

// Forgets the picked filter with its interaction flags, so that a later hover never finds it
// still marked as dragged.
void CFStatic::ClearSelection() {
    if (m_pCurFilter != nullptr) {
        CFilter& c = *m_pCurFilter;
        c.m_bHoverMarker = c.m_bHoverQLeft = c.m_bHoverQRight = 0;
        c.m_bDragMarker = c.m_bDragQLeft = c.m_bDragQRight = 0;
    }
    m_pCurFilter = nullptr;
    m_bHot = 0;
    UpdateCursor();
}

void CFStatic::StopTimer() {
    m_timer.stop();
}

void CFStatic::OnTimer(int id) {
    // m_bChanged gathers every change since the last tick, so the owner hears OnFilterDragged at
    // most once per period, for the latest band.
    if (id != kTimerId || !m_bChanged)
        return;
    m_bChanged = 0;
    if (m_pOwner != nullptr)
        m_pOwner->OnFilterDragged(m_nCurBand);
}

void CFStatic::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer(kTimerId);
    else
        QWidget::timerEvent(event);
}

void CFStatic::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A widget laid out before it is shown gets its resize event at the show, to the size it
    // already has: the layers painted then are still right.
    if (!m_bInit || (event->size().width() == m_rcClient.Width() &&
                     event->size().height() == m_rcClient.Height()))
        return;
    Layout();
    DrawFrame();
    Redraw();
}

// ---- drawing ----------------------------------------------------------------------------------

bool CFStatic::EnsureLayers() {
    // The layers are kept while their size and pixel ratio match. Otherwise the static layer is
    // made at device resolution, painted and copied into the buffer, and the last scene is dropped
    // so the next Damage repaints the whole plot. An empty client area gives false, and callers
    // then draw nothing.
    const QSize size(m_rcClient.Width(), m_rcClient.Height());
    if (size.isEmpty())
        return false;
    const qreal ratio = devicePixelRatioF();
    if (!m_imgStatic.isNull() && m_dLayerRatio == ratio &&
        m_imgStatic.deviceIndependentSize().toSize() == size)
        return true;
    m_dLayerRatio = ratio;
    m_imgStatic = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    m_imgStatic.setDevicePixelRatio(ratio);
    PaintStatic();
    m_imgBuffer = m_imgStatic.copy();
    m_scene.valid = false;
    return true;
}

void CFStatic::DrawFrame() {
    // Dropping the static image forces EnsureLayers to repaint it even when size and ratio are
    // unchanged, which a new Layout needs.
    m_imgStatic = QImage();
    if (EnsureLayers())
        update();
}

void CFStatic::PaintStatic() {
    ++m_nStaticPaints;
    QPainter dc(&m_imgStatic);
    const int plotW = m_rcPlot.Width();
    const int plotH = m_rcPlot.Height();

    dc.fillRect(ToQRect(m_rcClient), kBackColor);
    dc.setPen(kFrameColor);
    FrameRect(dc, m_rcClient);

    dc.setFont(m_fontAxis);
    dc.setPen(kAxisTextColor);
    const auto text = [&dc](int x, int y, const char* label) {
        dc.drawText(QRect(x, y, 60, 16), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(label));
    };
    text(10, m_rcClient.top + 5, "20");
    static constexpr std::array<const char*, 7> kDbLabels = {"10",  "0",   "-10", "-20",
                                                             "-30", "-40", "-50"};
    // Labels every second grid row, 10 dB apart, from +10 to -50 dB; with plotH 320 the rows are
    // 20 pixels apart, so the 10 label sits at 43 and the 0 label at 83.
    for (int k = 2, n = 0; k <= 14; k += 2, ++n)
        text(10, (plotH / 16) * k + 3, kDbLabels[n]);
    text(10, plotH + 5, "-60");

    const int y = m_rcPlot.bottom;
    text(30, y, "20");
    text(FreqToX(50, plotW) + 28, y, "50");
    text(FreqToX(100, plotW) + 23, y, "100");
    text(FreqToX(200, plotW) + 23, y, "200");
    text(FreqToX(500, plotW) + 23, y, "500");
    text(FreqToX(1000, plotW) + 28, y, "1K");
    text(FreqToX(2000, plotW) + 28, y, "2K");
    text(FreqToX(5000, plotW) + 28, y, "5K");
    text(FreqToX(10000, plotW) + 28, y, "10K");
    text(plotW + 15, y, "20K");

    // The plot is filled after the labels, so any part of a label reaching past kPlotLeft is
    // covered.
    dc.fillRect(ToQRect(m_rcPlot), kBackColor);
    dc.setPen(kGridColor);
    // The loop starts at 1: the 20 Hz line lies on the plot's left edge, which the frame draws.
    for (int i = 1; i < kGridCount; ++i)
        dc.drawLine(m_nGridX[i], m_rcPlot.top, m_nGridX[i], m_rcPlot.bottom - 1);
    for (int k = 1; k <= kGridRows; ++k) {
        // Row positions come from a double step, so they do not drift: plotH 330 gives 20.625
        // pixels a row, and the 16th row lands on the bottom edge.
        const int gy = m_rcPlot.top + int(plotH / double(kGridRows) * k);
        dc.drawLine(m_rcPlot.left, gy, m_rcPlot.right - 1, gy);
    }
    dc.setPen(kFrameColor);
    FrameRect(dc, m_rcPlot);
}

void CFStatic::Redraw() {
    if (!m_bInit || m_pData == nullptr || !EnsureLayers())
        return;
    if (m_nMode < ModeAllCurves || m_nMode > ModeCrossover)
        return; // no picture for an unknown mode
    if (m_bSystemView) {
        RedrawSystem();
        return;
    }
    // The next scene is built into m_next and compared with m_scene; after the swap, m_next holds
    // the old scene, whose storage the next Redraw reuses.
    BuildScene(m_next);
    m_rcLastRepaint = Damage(m_next);
    if (!m_rcLastRepaint.isEmpty())
        PaintScene(m_next, m_rcLastRepaint);
    std::swap(m_scene, m_next);
    if (!m_rcLastRepaint.isEmpty())
        update(m_rcLastRepaint);
}

void CFStatic::BuildScene(Scene& scene) {
    m_pData->CalcChannelCurves();
    scene.valid = true;
    scene.mode = m_nMode;
    // In output EQ and crossover modes, the selected output's curve is drawn again last, on top of
    // the rest.
    const bool selectedOnTop = m_nMode == ModeOutputEQ || m_nMode == ModeCrossover;
    scene.onTop = selectedOnTop && m_nCurOutput >= 0 && m_nCurOutput < kOutputCount
                      ? m_nCurOutput
                      : -1;
    for (int out = 0; out < kOutputCount; ++out) {
        const CAudio_OutData* o = m_pOutputs[out];
        scene.curveDrawn[out] = o != nullptr && o->GetCurveVisible();
        scene.colors[out] = o != nullptr ? FromColorRef(o->GetColor()).rgb() : 0;
        if (scene.curveDrawn[out])
            scene.curves[out] = m_pData->GetChannelCurve(out);
    }
    // A hidden selected output draws nothing extra, so onTop is dropped.
    if (scene.onTop >= 0 && !scene.curveDrawn[scene.onTop])
        scene.onTop = -1;
    CollectGhostCurves(scene);
    scene.overlays.clear();
    switch (m_nMode) {
    case ModeInputEQ:
        CollectInputEQ(scene.overlays);
        break;
    case ModeOutputEQ:
        CollectOutputEQ(scene.overlays);
        break;
    case ModeCrossover:
        CollectCrossover(scene.overlays);
        break;
    default:
        break;
    }
    AddFocusOutline(scene.overlays);
}

void CFStatic::CollectGhostCurves(Scene& scene) {
    m_nGhostCurves = 0;
    scene.ghostDrawn.fill(false);
    if (m_pGhost == nullptr)
        return;
    // The same stages as the live curves, so that only a setting makes the two differ.
    m_pGhost->SetCurveInEQ(m_pData->GetCurveInEQ());
    m_pGhost->SetCurveOutEQ(m_pData->GetCurveOutEQ());
    m_pGhost->SetCurveGain(m_pData->GetCurveGain());
    m_pGhost->SetCurveXover(m_pData->GetCurveXover());
    m_pGhost->SetCurveNone(m_pData->GetCurveNone());
    for (int out = kOutputCount - 1; out >= 0; --out) {
        if (!scene.curveDrawn[out] || out >= m_pGhost->GetOutCount())
            continue;
        // The ghost's curve is computed even when that output is hidden in the ghost; only whether
        // the live curve is drawn decides.
        m_pGhost->GetOut(out).SetCurveVisible(1);
        m_pGhost->CalcChannelCurve(out);
        const CAudio_Data::Curve& ghost = m_pGhost->GetChannelCurve(out);
        // A ghost equal to the live curve is not drawn, so only outputs whose settings differ show
        // a dashed line.
        if (ghost == m_pData->GetChannelCurve(out))
            continue;
        scene.ghostDrawn[out] = true;
        scene.ghosts[out] = ghost;
        ++m_nGhostCurves;
    }
}

void CFStatic::CollectInputEQ(std::vector<Overlay>& out) const {
    if (m_pInEQ == nullptr)
        return;
    // Bands are collected from last to first, so band 1 is painted last and its label lies on top.
    for (int i = m_pInEQ->GetCount() - 1; i >= 0; --i) {
        const CFilter& f = m_pInEQ->GetAt(i);
        const int index = FreqToIndex(f.GetFreq());
        Qt::Alignment align = Qt::AlignHCenter;
        // The label is right-aligned for a marker centred on the plot's left edge or for a band
        // one step above the lowest table index, left-aligned above kFreqIndexMax - 1, and centred
        // otherwise.
        if (MarkerCentre(f).x == kPlotLeft)
            align = Qt::AlignRight;
        else if (index > kFreqIndexMax - 1)
            align = Qt::AlignLeft;
        else if (index == kFreqIndexMin + 1)
            align = Qt::AlignRight;
        out.push_back({ToQRect(f.m_rcMarker), QString::number(i + 1), align, {}});
    }
    if (m_pCurFilter != nullptr) {
        out.push_back({ToQRect(m_pCurFilter->m_rcQLeft), {}, {}, kInputHandleColor});
        out.push_back({ToQRect(m_pCurFilter->m_rcQRight), {}, {}, kInputHandleColor});
    }
}

void CFStatic::CollectOutputEQ(std::vector<Overlay>& out) const {
    if (m_pOutEQ == nullptr)
        return;
    // The last kCrossoverFilters filters are left out; the crossover markers are collected only in
    // crossover mode.
    for (int i = m_pOutEQ->GetCount() - kCrossoverFilters - 1; i >= 0; --i) {
        const CFilter& f = m_pOutEQ->GetAt(i);
        const int index = FreqToIndex(f.GetFreq());
        Qt::Alignment align = Qt::AlignHCenter;
        if (f.m_rcMarker.left <= kPlotLeft - kMarkerHalf)
            align = Qt::AlignRight;
        else if (index == kFreqIndexMax)
            align = Qt::AlignLeft;
        else if (index == kFreqIndexMin + 1)
            align = Qt::AlignRight;
        out.push_back({ToQRect(f.m_rcMarker), QString::number(i + 1), align, {}});
    }
    // On the output page only a peak band shows width handles, coloured as its output.
    if (m_pCurFilter != nullptr && m_pCurFilter->GetType() == kFilterPeak && m_pCurOutput) {
        const QColor color = FromColorRef(m_pCurOutput->GetColor());
        out.push_back({ToQRect(m_pCurFilter->m_rcQLeft), {}, {}, color});
        out.push_back({ToQRect(m_pCurFilter->m_rcQRight), {}, {}, color});
    }
}

void CFStatic::CollectCrossover(std::vector<Overlay>& out) const {
    if (m_pCurOutput == nullptr)
        return;
    const CFilter& hp = m_pCurOutput->GetHighPass();
    const CFilter& lp = m_pCurOutput->GetLowPass();
    if (hp.GetEnabled()) {
        // The high-pass label is right-aligned up to one step above the lowest index and
        // left-aligned at the highest; the low-pass label is right-aligned unless it is at the
        // highest index or above that step.
        const int index = FreqToIndex(hp.GetFreq());
        Qt::Alignment align = Qt::AlignHCenter;
        if (index <= kFreqIndexMin + 1)
            align = Qt::AlignRight;
        else if (index == kFreqIndexMax)
            align = Qt::AlignLeft;
        out.push_back({ToQRect(hp.m_rcMarker), QStringLiteral("H"), align, {}});
    }
    if (lp.GetEnabled()) {
        const int index = FreqToIndex(lp.GetFreq());
        Qt::Alignment align = Qt::AlignRight;
        if (index == kFreqIndexMax)
            align = Qt::AlignLeft;
        else if (index > kFreqIndexMin + 1)
            align = Qt::AlignHCenter;
        out.push_back({ToQRect(lp.m_rcMarker), QStringLiteral("L"), align, {}});
    }
}

// What an overlay can touch: a label's opaque box and text, or a handle.
QRect CFStatic::OverlayArea(const Overlay& o) const {
    // A handle is its box grown by one pixel. A label is measured with the marker font on the
    // buffer's device, since its text may reach beyond the marker box, and is then grown by
    // kDamageMargin.
    if (o.text.isEmpty())
        return o.box.adjusted(-1, -1, 1, 1);
    const QFontMetrics metrics(m_fontMarker, &m_imgBuffer);
    const QRect bounds = metrics.boundingRect(o.box, int(o.align | Qt::AlignVCenter), o.text);
    return o.box.united(bounds).adjusted(-kDamageMargin, -kDamageMargin, kDamageMargin,
                                         kDamageMargin);
}

// The smallest rectangle outside which the next picture equals the one in the buffer: every
// point of a changed curve brings in the segments on either side, old and new; a changed
// overlay brings in where it was and where it goes. Anything else that differs repaints all.
QRect CFStatic::Damage(const Scene& next) const {
    const QRect plot = ToQRect(m_rcPlot);
    const Scene& last = m_scene;
    // Part of a repaint only ever copies whole device pixels of the static layer.
    if (!last.valid || m_dLayerRatio != 1.0 || last.mode != next.mode ||
        last.onTop != next.onTop || last.colors != next.colors)
        return plot;
    QRect damage;
    const auto addPoints = [&damage](const Polyline& line, int first, int last) {
        // Indices are clamped, so the missing neighbours of the first and last points are skipped.
        for (int i = std::max(first, 0); i <= std::min(last, kFreqPoints - 1); ++i)
            damage |= QRect(line[i].x, line[i].y, 1, 1);
    };
    const auto addChanged = [&](bool wasDrawn, const Polyline& was, bool isDrawn,
                                const Polyline& is) {
        if (wasDrawn && isDrawn) {
            for (int i = 0; i < kFreqPoints; ++i) {
                if (was[i] == is[i])
                    continue;
                // A moved point changes the segments to both its neighbours in the old and the new
                // line: a change at point 10 adds points 9 to 11 of each.
                addPoints(was, i - 1, i + 1);
                addPoints(is, i - 1, i + 1);
            }
            return;
        }
        // A curve that appears or disappears adds all its points.
        if (wasDrawn)
            addPoints(was, 0, kFreqPoints - 1);
        if (isDrawn)
            addPoints(is, 0, kFreqPoints - 1);
    };
    for (int out = 0; out < kOutputCount; ++out) {
        addChanged(last.curveDrawn[out], last.curves[out], next.curveDrawn[out],
                   next.curves[out]);
        addChanged(last.ghostDrawn[out], last.ghosts[out], next.ghostDrawn[out],
                   next.ghosts[out]);
    }
    if (!damage.isEmpty())
        damage.adjust(-kDamageMargin, -kDamageMargin, kDamageMargin, kDamageMargin);
    const size_t overlays = std::max(last.overlays.size(), next.overlays.size());
    // Overlays are matched by index, so one inserted or removed shifts and damages every later
    // one.
    for (size_t i = 0; i < overlays; ++i) {
        const bool inLast = i < last.overlays.size();
        const bool inNext = i < next.overlays.size();
        if (inLast && inNext && last.overlays[i] == next.overlays[i])
            continue;
        if (inLast)
            damage |= OverlayArea(last.overlays[i]);
        if (inNext)
            damage |= OverlayArea(next.overlays[i]);
    }
    // The result is empty when nothing changed, which makes Redraw skip both painting and the
    // update.
    return damage & plot;
}

void CFStatic::DrawPolyline(QPainter& dc, const Polyline& line) {
    // Half a pixel moves each point to the centre of its pixel, so a one-pixel antialiased pen
    // falls on whole pixels.
    for (int i = 0; i < kFreqPoints; ++i)
        m_aPolyline[i] = QPointF(line[i].x + 0.5, line[i].y + 0.5);
    dc.drawPolyline(m_aPolyline.data(), int(m_aPolyline.size()));
}

void CFStatic::PaintOverlays(QPainter& dc, const std::vector<Overlay>& overlays) {
    dc.setFont(m_fontMarker);
    for (const Overlay& o : overlays) {
        // An outline is drawn with the pen only, its box cut by one so all four edges stay inside.
        if (o.outline) {
            dc.setPen(o.fill);
            dc.setBrush(Qt::NoBrush);
            dc.drawRect(o.box.adjusted(0, 0, -1, -1));
            continue;
        }
        if (o.text.isEmpty()) {
            dc.fillRect(o.box, o.fill);
            continue;
        }
        // Opaque label: a curve crossing the marker must not hide its number.
        const int flags = int(o.align | Qt::AlignVCenter);
        const QRect bounds = dc.boundingRect(o.box, flags, o.text);
        // The background under the text is widened by one pixel on each side before the text goes
        // on.
        dc.fillRect(bounds.adjusted(-1, 0, 1, 0), kBackColor);
        dc.setPen(kMarkerTextColor);
        dc.drawText(o.box, flags, o.text);
    }
}

void CFStatic::PaintScene(const Scene& scene, const QRect& area) {
    QPainter dc(&m_imgBuffer);
    // Source mode replaces the damaged area outright with the static layer's pixels, clearing old
    // curves; the source rectangle is scaled to device pixels.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(
        QRectF(area), m_imgStatic,
        QRectF(QPointF(area.topLeft()) * m_dLayerRatio, QSizeF(area.size()) * m_dLayerRatio));
    dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Curves and markers stay inside the plot, as the off-screen plot bitmap always did.
    dc.setClipRect(area);
    dc.setRenderHint(QPainter::Antialiasing, true);
    // Ghosts go first, dashed and partly transparent, so live curves cover them.
    for (int out = kOutputCount - 1; out >= 0; --out) {
        if (!scene.ghostDrawn[out])
            continue;
        QColor color = QColor::fromRgb(scene.colors[out]);
        color.setAlpha(kGhostAlpha);
        dc.setPen(QPen(color, 1.5, Qt::DashLine));
        DrawPolyline(dc, scene.ghosts[out]);
    }
    // Curves are always drawn whole: a run of one is not rasterised quite like its part of the
    // whole, while the clip keeps each pixel exactly as a full repaint leaves it.
    const auto drawCurve = [&](int out) {
        if (!scene.curveDrawn[out])
            return;
        dc.setPen(QPen(QColor::fromRgb(scene.colors[out]), 1.0));
        DrawPolyline(dc, scene.curves[out]);
    };
    // Curves are drawn from the last output to the first, so output 0 lies on top unless onTop
    // draws another over it.
    for (int out = kOutputCount - 1; out >= 0; --out)
        drawCurve(out);
    if (scene.onTop >= 0)
        drawCurve(scene.onTop);
    // Overlays are drawn without antialiasing, so boxes and label backgrounds have hard pixel
    // edges.
    dc.setRenderHint(QPainter::Antialiasing, false);

    PaintOverlays(dc, scene.overlays);
}

void CFStatic::paintEvent(QPaintEvent*) {
    // Moved to a screen of another pixel ratio: the cached layers are refilled once.
    if (m_bInit && devicePixelRatioF() != m_dLayerRatio)
        Redraw();
    QPainter dc(this);
    // Before the first EnsureLayers there is no buffer, and the widget is filled black.
    if (m_imgBuffer.isNull())
        dc.fillRect(rect(), kBackColor);
    else
        dc.drawImage(QPoint(0, 0), m_imgBuffer);
}

// ---- mouse ------------------------------------------------------------------------------------

void CFStatic::UpdateCursor() {
    if (m_bHot)
        setCursor(m_hCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void CFStatic::NoteChange() {
    // Every change redraws and tells the owner at once; m_bChanged also lets the next timer tick
    // send OnFilterDragged.
    m_bChanged = 1;
    Redraw();
    if (m_pOwner != nullptr)
        m_pOwner->OnFilterMoved(m_nCurBand);
    // Assistive tools are sent the selection's new description only while accessibility is active.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, DescribeSelection());
        QAccessible::updateAccessibility(&changed);
    }
}

void CFStatic::mouseMoveEvent(QMouseEvent* event) {
    const Point p = ToPoint(event);
    if (m_bSystemView) {
        // In the system view the hover column is recorded, and it is redrawn only while no marker
        // is hot and no filter is picked.
        m_nSystemHoverX = p.x;
        if (!m_bHot && m_pCurFilter == nullptr)
            Redraw();
    }
    if (m_nMode == ModeInputEQ || m_nMode == ModeOutputEQ)
        MoveEQ(p);
    else if (m_nMode == ModeCrossover)
        MoveCrossover(p);
    UpdateCursor();
}

void CFStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Point p = ToPoint(event);
    if (m_nMode == ModeInputEQ || m_nMode == ModeOutputEQ)
        PressEQ(p);
    else if (m_nMode == ModeCrossover)
        PressCrossover(p);
}

void CFStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Point p = ToPoint(event);
    if (m_nMode == ModeInputEQ || m_nMode == ModeOutputEQ)
        ReleaseEQ(p);
    else if (m_nMode == ModeCrossover)
        ReleaseCrossover(p);
    UpdateCursor();
}

CEQ* CFStatic::ModeEQ() const {
    if (m_nMode == ModeInputEQ)
        return m_pInEQ;
    if (m_nMode == ModeOutputEQ)
        return m_pOutEQ;
    return nullptr;
}

// Shelf handles are neither drawn nor draggable on the output page.
bool CFStatic::HandlesActive(const CFilter& f) const {
    return m_nMode == ModeInputEQ || f.GetType() == kFilterPeak;
}

void CFStatic::MoveEQ(Point p) {
    CEQ* eq = ModeEQ();
    if (eq == nullptr)
        return;
    // A picked filter is tested marker first, then its handles. A drag under way continues even
    // when the pointer has left the marker or handle being dragged.
    if (m_pCurFilter != nullptr) {
        CFilter& c = *m_pCurFilter;
        if (!c.m_rcMarker.Contains(p)) {
            if (c.m_bDragMarker) {
                // While dragging outside the marker m_bHot is 0, so the arrow cursor shows while
                // the pointer is off the marker.
                m_bHot = 0;
                if (DragMarker(p))
                    NoteChange();
                return;
            }
            c.m_bHoverMarker = 0;
        } else {
            c.m_bHoverMarker = 1;
            // Over the marker, m_bHot is set, and a drag in progress moves the marker with the
            // pointer.
            m_bHot = 1;
            if (c.m_bDragMarker && DragMarker(p))
                NoteChange();
            return;
        }
        if (HandlesActive(c)) {
            if (!c.m_rcQLeft.Contains(p)) {
                if (c.m_bDragQLeft) {
                    m_bHot = 0;
                    if (DragQ(p, true))
                        NoteChange();
                    return;
                }
                c.m_bHoverQLeft = 0;
            } else {
                c.m_bHoverQLeft = 1;
                m_bHot = 1;
                if (c.m_bDragQLeft && DragQ(p, true))
                    NoteChange();
                return;
            }
            if (!c.m_rcQRight.Contains(p)) {
                if (c.m_bDragQRight) {
                    m_bHot = 0;
                    if (DragQ(p, false))
                        NoteChange();
                    return;
                }
                c.m_bHoverQRight = 0;
            } else {
                c.m_bHoverQRight = 1;
                if (m_nMode == ModeInputEQ)
                    c.m_bHoverQLeft = 0;
                m_bHot = 1;
                if (c.m_bDragQRight && DragQ(p, false))
                    NoteChange();
                return;
            }
        }
    }
    // No marker or handle of the picked filter is under the pointer, so the first band whose
    // marker holds it becomes picked; the crossover pair is excluded on the output page. A picked
    // filter stays picked when the pointer is over no band, so its handles stay on screen.
    const int count = m_nMode == ModeInputEQ ? eq->GetCount() : eq->GetCount() - kCrossoverFilters;
    for (int i = 0; i < count; ++i) {
        CFilter& band = eq->GetAt(i);
        if (band.m_rcMarker.Contains(p)) {
            m_pCurFilter = &band;
            band.m_bHoverMarker = 1;
            m_nCurBand = i;
            // Redrawn so that the handles move to the new filter.
            Redraw();
            m_bHot = 1;
            return;
        }
    }
    m_bHot = 0;
}

void CFStatic::PressEQ(Point p) {
    if (!m_bHot || m_pCurFilter == nullptr)
        return;
    CFilter& c = *m_pCurFilter;
    // The marker wins over the handles; the offset from its centre keeps the marker from jumping
    // to the pointer when the drag begins.
    if (c.m_bHoverMarker) {
        c.m_bDragMarker = 1;
        const Point centre = MarkerCentre(c);
        c.m_ptDragOffset = {p.x - centre.x, p.y - centre.y};
    } else if (HandlesActive(c)) {
        if (c.m_bHoverQLeft)
            c.m_bDragQLeft = 1;
        else if (c.m_bHoverQRight)
            c.m_bDragQRight = 1;
    }
}

void CFStatic::ReleaseEQ(Point) {
    if (m_pCurFilter == nullptr)
        return;
    CFilter& c = *m_pCurFilter;
    // Only the flags of the part under hover are cleared; the filter stays picked.
    if (c.m_bHoverMarker) {
        c.m_bHoverMarker = c.m_bDragMarker = 0;
        m_bHot = 0;
    }
    if (!HandlesActive(c))
        return;
    if (c.m_bHoverQLeft) {
        c.m_bHoverQLeft = c.m_bDragQLeft = 0;
        m_bHot = 0;
    }
    if (c.m_bHoverQRight) {
        c.m_bHoverQRight = c.m_bDragQRight = 0;
        m_bHot = 0;
    }
}

bool CFStatic::DragMarker(Point pt) {
    CFilter& c = *m_pCurFilter;
    const int W = m_rcPlot.Width();
    const int H = m_rcPlot.Height();
    // Converts the pointer to plot coordinates, less the grab offset, so the marker's centre, not
    // the pointer, sets frequency and gain.
    Point p{pt.x - c.m_ptDragOffset.x - kPlotLeft, pt.y - c.m_ptDragOffset.y - kPlotTop};
    p.x = std::clamp(p.x, 0, W);
    // At or above the top the gain sits at its limit, yet every move still reports, so the
    // device hears the final +20 dB even when the code did not change.
    const bool atTop = p.y <= 0;
    // Only the upper half is draggable, +20 to -20 dB: with H 320, y 0 gives +20.0, y 80 gives
    // exactly 0.0 and y 160 gives -20.0.
    p.y = std::clamp(p.y, 0, H / 2);

    const int oldIndex = c.GetFreqIndex();
    const int oldGain = c.GetGainCode();

    c.SetFreq(XToFreq(p.x, W));
    const double gain = YToDb(p.y, H);
    c.SetGain(gain);
    // A gain of exactly 0 dB, which YToDb returns on the 0 dB row, bypasses the band.
    const int bypass = gain == 0.0 ? 1 : 0;

    // The end entries of the table mean "off" for a band: a dragged band stops one short.
    const int index = c.GetFreqIndex();
    if (index == kFreqIndexMin || index == kFreqIndexMax) {
        c.SetFreq(FreqTable(index == kFreqIndexMin ? kFreqIndexMin + 1 : kFreqIndexMax - 1));
        c.SetBypass(bypass); // places marker and handles, recomputes
        return true;
    }
    c.SetFreq(FreqTable(index));
    // Frequency and gain are snapped to their table entry and gain code.
    c.SetGain(GainIndexToDb(c.GetGainCode()));
    c.SetBypass(bypass);
    // A move is reported only for a real change of index or gain code, or for any move at the top.
    return index != oldIndex || c.GetGainCode() != oldGain || atTop;
}

bool CFStatic::DragQ(Point pt, bool bLeft) {
    CFilter& c = *m_pCurFilter;
    const double f = XToFreq(pt.x - kPlotLeft, m_rcPlot.Width());
    const double F = c.GetFreq();
    // q is the octave distance from the centre to the pointer: with a centre of 1000 Hz and the
    // left handle at 500 Hz it is 1.0. A pointer past the centre gives a negative value, which is
    // clamped to kQMin.
    double q = bLeft ? std::log10(F / f) / std::log10(2.0) : std::log10(f / F) / std::log10(2.0);
    q = std::clamp(q, kQMin, kQMax);
    c.SetQIndex(QCode(q));
    // Every move reports, even when the code is unchanged.
    return true;
}

// ---- crossover --------------------------------------------------------------------------------

CFilter* CFStatic::OtherCrossover(const CFilter& c) const {
    if (m_pCurOutput == nullptr)
        return nullptr;
    CFilter& hp = m_pCurOutput->GetHighPass();
    // Returns the other member of the crossover pair: the low-pass for the high-pass, else the
    // high-pass.
    return &c == &hp ? &m_pCurOutput->GetLowPass() : &hp;
}

void CFStatic::MoveCrossover(Point p) {
    if (m_pCurOutput == nullptr)
        return;
    if (m_pCurFilter != nullptr) {
        CFilter& c = *m_pCurFilter;
        // While dragging, the other filter's index bounds the move, so the pair never crosses.
        if (c.m_bDragMarker) {
            const CFilter* other = OtherCrossover(c);
            if (other != nullptr && DragCrossover(p, other->GetFreqIndex()))
                NoteChange();
            m_bHot = 1;
        } else if (c.m_rcMarker.Contains(p)) {
            m_bHot = 1;
        } else {
            // Unlike on the EQ pages, leaving a marker that is not being dragged drops the pick.
            m_pCurFilter = nullptr;
            m_bHot = 0;
        }
        return;
    }
    CFilter& hp = m_pCurOutput->GetHighPass();
    CFilter& lp = m_pCurOutput->GetLowPass();
    // The high-pass is tested first, so it wins where the two markers overlap.
    if (hp.GetEnabled() && hp.m_rcMarker.Contains(p)) {
        m_pCurFilter = &hp;
        m_nCurBand = m_pCurOutput->GetHighPassIndex();
        hp.m_bHoverMarker = 1;
        Redraw();
        m_bHot = 1;
    } else if (lp.GetEnabled() && lp.m_rcMarker.Contains(p)) {
        m_pCurFilter = &lp;
        m_nCurBand = m_pCurOutput->GetLowPassIndex();
        lp.m_bHoverMarker = 1;
        m_bHot = 1;
    } else {
        m_bHot = 0;
    }
}

void CFStatic::PressCrossover(Point p) {
    if (!m_bHot || m_pCurFilter == nullptr || !m_pCurFilter->m_bHoverMarker)
        return;
    CFilter& c = *m_pCurFilter;
    c.m_bDragMarker = 1;
    const Point centre = MarkerCentre(c);
    c.m_ptDragOffset = {p.x - centre.x, p.y - centre.y};
}

void CFStatic::ReleaseCrossover(Point p) {
    if (m_pCurFilter == nullptr)
        return;
    CFilter& c = *m_pCurFilter;
    // Release always drops the pick; the marker stays hovered if the pointer is still on it, and
    // the next move picks it again.
    const int inside = c.m_rcMarker.Contains(p) ? 1 : 0;
    c.m_bHoverMarker = inside;
    m_bHot = inside;
    c.m_bDragMarker = 0;
    m_pCurFilter = nullptr;
}

bool CFStatic::DragCrossover(Point pt, int other) {
    CFilter& c = *m_pCurFilter;
    const int W = m_rcPlot.Width();
    const bool highPass = c.GetType() == kFilterHighPass;
    // The marker keeps its centre under the pointer: left = x + 35 - 8.
    const auto follow = [&c](int x) {
        c.m_rcMarker.left = x + kPlotLeft - kMarkerHalf;
        c.m_rcMarker.right = x + kPlotLeft + kMarkerHalf;
    };
    int x = pt.x - c.m_ptDragOffset.x - kPlotLeft;
    // A high-pass dragged to or past the left edge is set to the lowest table index with its
    // response cleared, and every such move reports.
    if (x <= 0) {
        x = 0;
        if (highPass) {
            // Dragged to the left edge: the high-pass is off.
            c.SetFreq(FreqTable(kFreqIndexMin));
            c.ClearResponse();
            follow(x);
            return true;
        }
    }
    x = std::min(x, W);
    const int index = FreqToIndex(XToFreq(x, W));
    // No new table index means no change and no report.
    if (index == c.GetFreqIndex())
        return false;
    if (highPass) {
        // A high-pass dragged beyond the low-pass stops at the low-pass's index, and PlaceMarker
        // sets its marker instead of letting it follow the pointer.
        if (index > other) {
            c.SetFreq(FreqTable(other));
            c.PlaceMarker();
        } else {
            c.SetFreq(FreqTable(index));
            follow(x);
        }
        c.CalcResponse();
        return true;
    }
    int result = index;
    // The low-pass likewise stops at the high-pass's index; at the highest index its response is
    // cleared instead of recomputed.
    if (index < other) {
        result = other;
        c.SetFreq(FreqTable(other));
        c.PlaceMarker();
    } else {
        c.SetFreq(FreqTable(index));
        follow(x);
    }
    if (result == kFreqIndexMax)
        c.ClearResponse();
    else
        c.CalcResponse();
    return true;
}
