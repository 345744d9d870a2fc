/*
 * Holds per-output measurements and a target curve, and turns them into pixel polylines for the
 * response plot. SetTarget keeps the target's dB at each grid point, and Collect builds the
 * target, measured and predicted lines for one output. The last two share one level offset from
 * the fit range. Bounds gives each line's repaint rectangle, and Paint strokes the lines in their
 * fixed looks.
 */
#include "response/graph/CMeasureLayer.h"

#include "measure/FitFigures.h"
#include "measure/Prediction.h"
#include "model/CAudio_OutData.h"
#include "response/PlotScale.h"

#include <QPen>
#include <QPointF>

#include <algorithm>

namespace {

// Reach of a pen's width and antialiasing beyond the points.
constexpr int kPenMargin = 3;

struct Look {
    QColor color;
    qreal width;
    Qt::PenStyle style;
};
// Measured thin and grey, the prediction bright over it, the target as a dashed guide.
const std::array<Look, CMeasureLayer::kKindCount> kLooks{{
    {QColor(150, 150, 150), 1.0, Qt::SolidLine},
    {QColor(255, 255, 255), 1.0, Qt::SolidLine},
    {QColor(80, 220, 120), 1.0, Qt::DashLine},
}};

} // namespace

void CMeasureLayer::SetMeasurement(int out, const GridCurve& measured) {
    if (out >= 0 && out < kOutputCount)
        m_aMeasured[static_cast<std::size_t>(out)] = measured;
}

void CMeasureLayer::ClearMeasurement(int out) {
    if (out >= 0 && out < kOutputCount)
        m_aMeasured[static_cast<std::size_t>(out)].reset();
}

bool CMeasureLayer::HasMeasurement(int out) const {
    return GetMeasurement(out) != nullptr;
}

// Null both for an index outside 0..kOutputCount-1 and for an output without a measurement; the
// pointer points into the layer's own storage, so a later Set or Clear for that output changes
// what it sees.
const GridCurve* CMeasureLayer::GetMeasurement(int out) const {
    if (out < 0 || out >= kOutputCount || !m_aMeasured[static_cast<std::size_t>(out)])
        return nullptr;
    return &*m_aMeasured[static_cast<std::size_t>(out)];
}

void CMeasureLayer::SetTarget(const TargetShape& wanted) {
    m_Target = wanted;
    m_aTargetDb = target::OnGrid(wanted);
}

void CMeasureLayer::Collect(const CAudio_OutData* data, int out, int W, int H,
                            std::vector<Line>& lines) const {
    lines.clear();
    // With every layer off the result stays empty, and neither the offset fit nor the prediction
    // is computed.
    if (std::none_of(m_aShown.begin(), m_aShown.end(), [](bool b) { return b; }))
        return;
    const auto& table = FrequencyTable();
    const auto add = [&](Kind kind, const std::array<double, kFreqPoints>& db,
                         const std::array<bool, kFreqPoints>* valid, double offset) {
        Line line;
        line.kind = kind;
        // first starts past the last index and last at -1, so a curve with no valid point keeps
        // last < first and is not added.
        line.first = kFreqPoints;
        for (int i = 0; i < kFreqPoints; ++i) {
            if (valid != nullptr && !(*valid)[static_cast<std::size_t>(i)])
                continue;
            line.first = std::min(line.first, i);
            line.last = i;
            // Frequency maps to x and dB less the offset to y, both moved to the plot's corner;
            // e.g. with offset 6 a measured 3 dB lands where -3 dB is drawn.
            line.points[static_cast<std::size_t>(i)] = {
                FreqToX(table[static_cast<std::size_t>(i)], W) + kPlotLeft,
                DbToY(db[static_cast<std::size_t>(i)] - offset, H) + kPlotTop};
        }
        if (line.last >= line.first)
            lines.push_back(line);
    };
    if (m_aShown[Target])
        add(Target, m_aTargetDb, nullptr, 0.0);
    const GridCurve* measured = GetMeasurement(out);
    if (measured == nullptr || data == nullptr)
        return;
    // The measurement alone meets the target in the range the fit works on; the prediction
    // moves from there by what the output's settings add, its gain included.
    const double offset =
        figures::LevelOffset(*measured, m_aTargetDb,
                             predict::DefaultRange(*data, predict::Responses::AsHeld));
    if (m_aShown[Measured])
        add(Measured, measured->db, &measured->valid, offset);
    if (m_aShown[Predicted]) {
        // Computed on every call, so changes to the settings show up without a new measurement.
        const GridCurve predicted = predict::Predict(*measured, *data, predict::Responses::AsHeld);
        add(Predicted, predicted.db, &predicted.valid, offset);
    }
}

// Unites a 1x1 rectangle per drawn point, then grows it by kPenMargin each way; e.g. points from
// (10,20) to (50,80) give left 7, top 17, right 53, bottom 83.
QRect CMeasureLayer::Bounds(const Line& line) {
    QRect r;
    for (int i = line.first; i <= line.last; ++i)
        r |= QRect(line.points[static_cast<std::size_t>(i)].x,
                   line.points[static_cast<std::size_t>(i)].y, 1, 1);
    return r.adjusted(-kPenMargin, -kPenMargin, kPenMargin, kPenMargin);
}

void CMeasureLayer::Paint(QPainter& dc, const std::vector<Line>& lines) {
    std::array<QPointF, kFreqPoints> poly;
    for (const Line& line : lines) {
        const Look& look = kLooks[line.kind];
        dc.setPen(QPen(look.color, look.width, look.style));
        int n = 0;
        for (int i = line.first; i <= line.last; ++i)
            poly[static_cast<std::size_t>(n++)] =
                QPointF(line.points[static_cast<std::size_t>(i)].x + 0.5,
                        line.points[static_cast<std::size_t>(i)].y + 0.5);
        dc.drawPolyline(poly.data(), n);
    }
}
