#pragma once

#include "measure/GridCurve.h"
#include "measure/Target.h"
#include "model/Geometry.h"

#include <QPainter>
#include <QRect>
#include <QRgb>

#include <array>
#include <optional>
#include <vector>

class CAudio_OutData;

// What a measurement adds to the response graph for the selected output: the measured curve,
// the predicted response (measured plus the output's present settings) and the target. The
// measurement's level is normalised to the target over the output's passband, so the three
// meet where the output is meant to be flat. Nothing is drawn while every layer is off.
class CMeasureLayer {
public:
    enum Kind { Measured = 0, Predicted = 1, Target = 2, kKindCount = 3 };
    static constexpr int kOutputCount = 8;

    // One polyline of the layer, on the plot's pixels; only points first..last are drawn.
    struct Line {
        std::array<Point, kFreqPoints> points{};
        int first = 0;
        int last = -1;
        Kind kind = Measured;
        bool operator==(const Line&) const = default;
    };

    void SetMeasurement(int out, const GridCurve& measured);
    void ClearMeasurement(int out);
    bool HasMeasurement(int out) const;
    const GridCurve* GetMeasurement(int out) const;
    void SetTarget(const TargetShape& wanted);
    const TargetShape& GetTarget() const { return m_Target; }
    const std::array<double, kFreqPoints>& GetTargetDb() const { return m_aTargetDb; }
    void SetShown(Kind kind, bool shown) { m_aShown[kind] = shown; }
    bool IsShown(Kind kind) const { return m_aShown[kind]; }

    // The lines to draw for output index `out` with settings `data`, on a plot of W x H pixels
    // whose top-left corner is (kPlotLeft, kPlotTop). Empty while every layer is off.
    void Collect(const CAudio_OutData* data, int out, int W, int H, std::vector<Line>& lines) const;
    // The pixels a line may touch, its pen included.
    static QRect Bounds(const Line& line);
    // Behind the output curves: thin, so the curves being edited stay on top.
    static void Paint(QPainter& dc, const std::vector<Line>& lines);

private:
    std::array<std::optional<GridCurve>, kOutputCount> m_aMeasured;
    TargetShape m_Target;
    std::array<double, kFreqPoints> m_aTargetDb{};
    std::array<bool, kKindCount> m_aShown{};
};
