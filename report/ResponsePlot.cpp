/*
 * Draws the frequency response of a program's outputs into any painter area. PaintResponse copies
 * the program, switches every curve stage on and fits the EQ rectangles to a fixed 1000 x 400
 * plot. It then maps the model's curve points into a box that leaves room for dB labels on the
 * left and frequency labels below, both sized from the painter's current font. WriteGraph paints
 * that onto a 1200 x 520 picture, written as SVG or PNG by the file's extension.
 */
#include "report/ResponsePlot.h"

#include "model/CAudio_Data.h"
#include "response/PlotScale.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <array>

namespace {

// The plot is computed at this size in the console's own pixel units and scaled to the page.
constexpr int kPlotW = 1000;
constexpr int kPlotH = 400;
constexpr int kPictureW = 1200;
constexpr int kPictureH = 520;
// The grid marks 20 Hz to 20 kHz in steps of 1, 2 and 5, and every 10 dB from +20 to -60, with the
// 0 dB line drawn darker.
constexpr std::array<double, 10> kFreqLines{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
constexpr std::array<int, 9> kDbLines{20, 10, 0, -10, -20, -30, -40, -50, -60};

const std::array<QColor, 8> kColours{QColor(200, 30, 30),  QColor(30, 110, 200), QColor(20, 150, 60),
                                     QColor(200, 120, 0),  QColor(140, 50, 170), QColor(0, 150, 150),
                                     QColor(120, 90, 40),  QColor(90, 90, 90)};

QString FreqLabel(double f) {
    // 2000 prints as 2k and 500 as 500; arg gives 20000 / 1000 as 20, with no decimals.
    return f >= 1000 ? QStringLiteral("%1k").arg(f / 1000) : QString::number(f);
}

} // namespace

namespace report {

void PaintResponse(QPainter& p, const QRectF& area, const CAudio_Data& program, int output) {
    // Laid out as the console's graph lays it out, every stage on: the whole response, whatever
    // the console's toggles show at the moment.
    CAudio_Data plot;
    // Working on a copy leaves the caller's program and its display toggles untouched while every
    // stage is switched on and the rectangles are changed.
    plot.CopyFrom(program);
    const Rect rect{kPlotLeft, kPlotTop, kPlotLeft + kPlotW, kPlotTop + kPlotH};
    for (int i = 0; i < plot.GetInCount(); ++i)
        plot.GetIn(i).GetEQ().SetRect(rect);
    for (int n = 0; n < plot.GetOutCount(); ++n) {
        plot.GetOut(n).GetEQ().SetRect(rect);
        plot.GetOut(n).SetCurveVisible(1);
    }
    plot.SetCurveInEQ(1);
    plot.SetCurveOutEQ(1);
    plot.SetCurveGain(1);
    plot.SetCurveXover(1);
    plot.SetCurveRect(rect);

    p.save();
    const QFontMetricsF fm(p.font());
    // The box starts one "-60 dB " width in from the area's left, begins half a line below its top
    // and ends 1.6 lines above its bottom.
    const double left = area.left() + fm.horizontalAdvance(QStringLiteral("-60 dB ")) ;
    const double bottom = area.bottom() - fm.height() * 1.6;
    const QRectF box(left, area.top() + fm.height() * 0.5, area.right() - left, bottom - area.top() - fm.height() * 0.5);
    // These scale plot units into the box: in a box 800 wide, plot x 500 lands at box.left() +
    // 400.
    const auto mapX = [&](double x) { return box.left() + x * box.width() / kPlotW; };
    const auto mapY = [&](double y) { return box.top() + y * box.height() / kPlotH; };
    const double labelW = fm.horizontalAdvance(QStringLiteral("20k")) * 1.6;
    double lastLabelEnd = area.left();

    p.fillRect(box, Qt::white);
    p.setPen(QPen(QColor(200, 200, 200), 0));
    for (const double f : kFreqLines) {
        const double x = mapX(FreqToX(f, kPlotW));
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        p.setPen(Qt::black);
        // Labels stay inside the picture; one that would run into the last is left out.
        const double labelX = std::min(x - labelW / 2, area.right() - labelW);
        if (labelX >= lastLabelEnd) {
            // Below the half line the lowest dB label takes under the box.
            p.drawText(QRectF(labelX, box.bottom() + fm.height() * 0.5, labelW, fm.height()),
                       Qt::AlignCenter, FreqLabel(f));
            lastLabelEnd = labelX + labelW * 0.8;
        }
        p.setPen(QPen(QColor(200, 200, 200), 0));
    }
    for (const int db : kDbLines) {
        const double y = mapY(DbToY(db, kPlotH));
        p.setPen(QPen(db == 0 ? QColor(120, 120, 120) : QColor(200, 200, 200), 0));
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y - fm.height() / 2, left - area.left() - 2, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 dB").arg(db));
    }
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(box);
    p.setClipRect(box);
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < plot.GetOutCount(); ++n) {
        if (output != kAllOutputs && n != output)
            continue;
        QPainterPath path;
        const CAudio_Data::Curve& curve = plot.GetChannelCurve(n);
        for (std::size_t i = 0; i < curve.size(); ++i) {
            // Curve points sit at the plot's offset kPlotLeft, kPlotTop, so subtracting it gives
            // plot units before mapping.
            const QPointF pt(mapX(curve[i].x - kPlotLeft), mapY(curve[i].y - kPlotTop));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setPen(QPen(kColours[static_cast<std::size_t>(n)], box.width() / 400.0));
        p.drawPath(path);
    }
    p.setClipping(false);
    // The legend is drawn only on the all-outputs graph, along the top inside the box, each entry
    // 10 units after the one before.
    if (output == kAllOutputs) {
        double x = box.left() + 6;
        for (int n = 0; n < plot.GetOutCount(); ++n) {
            const QString label = QStringLiteral("Out %1").arg(n + 1);
            p.setPen(kColours[static_cast<std::size_t>(n)]);
            p.drawText(QPointF(x, box.top() + fm.ascent() + 4), label);
            x += fm.horizontalAdvance(label) + 10;
        }
    }
    p.restore();
}

bool WriteGraph(const CAudio_Data& program, const QString& file) {
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(QSize(kPictureW, kPictureH));
        svg.setViewBox(QRect(0, 0, kPictureW, kPictureH));
        svg.setTitle(QStringLiteral("Response of the outputs"));
        QPainter p;
        if (!p.begin(&svg))
            return false;
        PaintResponse(p, QRectF(0, 0, kPictureW, kPictureH), program);
        return p.end();
    }
    QImage image(kPictureW, kPictureH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintResponse(p, QRectF(0, 0, kPictureW, kPictureH), program);
    p.end();
    // The format is forced to PNG, so any name other than .svg gets PNG bytes whatever its suffix.
    return image.save(file, "PNG");
}

} // namespace report
