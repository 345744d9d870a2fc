// The graph's system view: the coherent sum of the outputs one input feeds.
#include "response/graph/CFStatic.h"

#include "model/CAudio_Data.h"
#include "model/ProgramPaths.h"
#include "response/PlotScale.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace system_graph {

const QColor kSumColor(255, 255, 255);
const QColor kGhostSumColor(255, 255, 255, 150);
const QColor kPhaseAxisColor(149, 149, 149);
const QColor kReadoutColor(255, 255, 0);
// The phase pane is set off from the levels above it: darker, and no level curve crosses it.
const QColor kPhasePaneColor(0, 0, 0, 120);
// A phase that turns further than this between two points of the grid is not resolved there
// (a delay at high frequencies): the trace leaves a gap rather than a fan of steep lines.
constexpr double kMaxPhaseStep = 90.0;
// Where a curve is this far down it adds nothing one would hear: no phase is drawn there.
constexpr double kPhaseFloorDb = -30.0;
constexpr double kSumWidth = 2.5;
constexpr double kPhaseWidth = 1.0;
// The phase pane fills the plot from -35 dB down to its bottom (-60 dB): +180 at its top.
constexpr double kPhaseTopDb = -35.0;
constexpr double kPhaseBottomDb = -60.0;
constexpr double kHalfTurn = 180.0;

QColor OutputColor(ColorRef c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace system_graph

using namespace system_graph;

void CFStatic::SetSystemView(bool on) {
    if (m_bSystemView == on)
        return;
    m_bSystemView = on;
    m_nSystemHoverX = -1;
    // Back in the default view the whole plot is painted anew, exactly as before.
    m_scene.valid = false;
    Redraw();
}

void CFStatic::SetSystemInput(int input) {
    m_nSystemInput = std::clamp(input, 0, kInputCount - 1);
    if (m_bSystemView)
        Redraw();
}

int CFStatic::SystemPointAt(int x) const {
    const FrequencyGrid& grid = m_systemView.Grid();
    const double f = XToFreq(x - kPlotLeft, m_rcPlot.Width());
    const auto freqs = grid.Freqs();
    const auto it = std::lower_bound(freqs.begin(), freqs.end(), f);
    int i = static_cast<int>(it - freqs.begin());
    if (i > 0 && (i == grid.Size() || f / freqs[i - 1] < freqs[i] / f))
        --i;
    return std::clamp(i, 0, grid.Size() - 1);
}

QString CFStatic::DescribeSystemAt(int x) const {
    if (!m_bSystemView)
        return {};
    const int i = SystemPointAt(x);
    const auto level = [](Complex h) {
        return QString::number(LevelDb(h), 'f', 1) + QStringLiteral(" dB ") +
               QString::number(PhaseDegrees(h), 'f', 0) + QChar(0x00B0);
    };
    QString text = QString::number(m_systemView.Grid().Freq(i), 'f', 0) + QStringLiteral(" Hz");
    for (int o = 0; o < kOutputCount; ++o) {
        if (m_systemView.Feeds(o))
            text += QStringLiteral(", Out %1 ").arg(o + 1) + level(m_systemView.Output(o)[i]);
    }
    return text + QStringLiteral(", sum ") + level(m_systemView.Sum()[i]);
}

void CFStatic::DrawSystemCurve(QPainter& dc, const ComplexCurve& curve, bool phase, int phaseOf) {
    const FrequencyGrid& grid = m_systemView.Grid();
    const int W = m_rcPlot.Width();
    const int H = m_rcPlot.Height();
    const double top = DbToY(kPhaseTopDb, H) + kPlotTop;
    const double bottom = DbToY(kPhaseBottomDb, H) + kPlotTop;
    QPainterPath path;
    double lastDegrees = 0.0;
    bool open = false; // a phase trace is under way
    for (int i = 0; i < grid.Size(); ++i) {
        const double x = FreqToX(grid.Freq(i), W) + kPlotLeft;
        if (!phase) {
            const QPointF p(x, DbToY(LevelDb(curve[i]), H) + kPlotTop);
            i == 0 ? path.moveTo(p) : path.lineTo(p);
            continue;
        }
        const double degrees = PhaseDegrees(curve[i]);
        // The delay that turns the phase between this point and the last: the curve's own,
        // or for the sum the longest of the outputs one hears there. Sampled too coarsely,
        // a fast turn would alias into slow false traces.
        double delayMs = 0.0;
        for (int o = 0; o < kOutputCount; ++o) {
            if ((phaseOf < 0 ? m_systemView.Feeds(o) &&
                                   LevelDb(m_systemView.Output(o)[i]) >= kPhaseFloorDb
                             : o == phaseOf))
                delayMs = std::max(delayMs, m_aSystemDelayMs[static_cast<std::size_t>(o)]);
        }
        const double turn = i == 0 ? 0.0
                                   : 2.0 * kHalfTurn * (grid.Freq(i) - grid.Freq(i - 1)) *
                                         delayMs / 1000.0;
        if (LevelDb(curve[i]) < kPhaseFloorDb || !std::isfinite(degrees) ||
            turn > kMaxPhaseStep) {
            open = false;
            continue;
        }
        const auto y = [&](double d) {
            return top + (kHalfTurn - d) / (2.0 * kHalfTurn) * (bottom - top);
        };
        const QPointF p(x, y(degrees));
        const double jump = degrees - lastDegrees;
        // The step the phase took, the shorter way round.
        const double step = jump > kHalfTurn ? jump - 2.0 * kHalfTurn
                            : jump < -kHalfTurn ? jump + 2.0 * kHalfTurn : jump;
        if (!open || std::abs(step) > kMaxPhaseStep) {
            path.moveTo(p);
        } else if (step != jump) {
            // A wrap from +180 to -180 is no step of the phase: the trace runs to the edge of
            // the pane and goes on from the other edge.
            const double edge = step > 0.0 ? kHalfTurn : -kHalfTurn;
            const double t = (edge - lastDegrees) / step;
            const double xEdge = path.currentPosition().x() + t * (x - path.currentPosition().x());
            path.lineTo(QPointF(xEdge, y(edge)));
            path.moveTo(QPointF(xEdge, y(-edge)));
            path.lineTo(p);
        } else {
            path.lineTo(p);
        }
        open = true;
        lastDegrees = degrees;
    }
    dc.drawPath(path);
}

void CFStatic::RedrawSystem() {
    const SystemPaths paths = program_paths::Of(*m_pData);
    m_systemView.Rebuild(paths, m_nSystemInput);
    for (int o = 0; o < kOutputCount; ++o)
        m_aSystemDelayMs[static_cast<std::size_t>(o)] =
            paths.inputs[static_cast<std::size_t>(m_nSystemInput)].delayMs +
            paths.outputs[static_cast<std::size_t>(o)].delayMs;
    if (m_pGhost != nullptr)
        m_ghostSystemView.Rebuild(program_paths::Of(*m_pGhost), m_nSystemInput);
    // The mode's markers, so that corners and bands can still be seen and dragged.
    BuildScene(m_next);
    m_scene.valid = false;

    const QRect plot(m_rcPlot.left, m_rcPlot.top, m_rcPlot.Width(), m_rcPlot.Height());
    QPainter dc(&m_imgBuffer);
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QRectF(plot), m_imgStatic,
                 QRectF(QPointF(plot.topLeft()) * m_dLayerRatio, QSizeF(plot.size()) * m_dLayerRatio));
    dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    dc.setClipRect(plot);

    const int H = m_rcPlot.Height();
    const int top = DbToY(kPhaseTopDb, H) + kPlotTop;
    const int bottom = DbToY(kPhaseBottomDb, H) + kPlotTop;
    const QRect pane(plot.left(), top, plot.width(), plot.bottom() - top + 1);
    dc.fillRect(pane, kPhasePaneColor);
    dc.setPen(QPen(kPhaseAxisColor, 1.0));
    dc.drawLine(plot.left(), top, plot.right(), top);
    dc.setPen(QPen(kPhaseAxisColor, 1.0, Qt::DotLine));
    dc.drawLine(plot.left(), (top + bottom) / 2, plot.right(), (top + bottom) / 2);
    dc.setFont(m_fontMarker);
    dc.setPen(kPhaseAxisColor);
    const QRect labels(plot.right() - 60, top, 58, bottom - top);
    dc.drawText(labels, Qt::AlignRight | Qt::AlignTop, QStringLiteral("+180") + QChar(0x00B0));
    dc.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("phase"));
    dc.drawText(labels, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("-180") + QChar(0x00B0));

    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(QRect(plot.left(), plot.top(), plot.width(), top - plot.top()));
    for (int o = kOutputCount - 1; o >= 0; --o) {
        if (!m_systemView.Feeds(o) || m_pOutputs[o] == nullptr)
            continue;
        dc.setPen(QPen(OutputColor(m_pOutputs[o]->GetColor()), 1.0));
        DrawSystemCurve(dc, m_systemView.Output(o), false);
    }
    if (m_pGhost != nullptr) {
        dc.setPen(QPen(kGhostSumColor, 1.5, Qt::DashLine));
        DrawSystemCurve(dc, m_ghostSystemView.Sum(), false);
    }
    dc.setPen(QPen(kSumColor, kSumWidth));
    DrawSystemCurve(dc, m_systemView.Sum(), false);
    dc.setClipRect(plot);
    if (m_systemView.Feeds(m_nCurOutput) && m_pOutputs[m_nCurOutput] != nullptr) {
        dc.setPen(QPen(OutputColor(m_pOutputs[m_nCurOutput]->GetColor()), kPhaseWidth));
        DrawSystemCurve(dc, m_systemView.Output(m_nCurOutput), true, m_nCurOutput);
    }
    dc.setPen(QPen(kSumColor, kPhaseWidth));
    DrawSystemCurve(dc, m_systemView.Sum(), true);
    dc.setRenderHint(QPainter::Antialiasing, false);

    PaintOverlays(dc, m_next.overlays);
    if (m_nSystemHoverX >= plot.left() && m_nSystemHoverX <= plot.right()) {
        dc.setPen(QPen(kReadoutColor, 1.0, Qt::DotLine));
        dc.drawLine(m_nSystemHoverX, plot.top(), m_nSystemHoverX, plot.bottom());
        dc.setPen(kReadoutColor);
        dc.drawText(plot.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop,
                    DescribeSystemAt(m_nSystemHoverX));
    }
    m_rcLastRepaint = plot;
    update(plot);
}
