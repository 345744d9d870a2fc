/*
 * Paints the application icon scaled to the given size: a rounded dark box with a vertical
 * gradient, a faint grid, and a response curve traced from two Gaussian terms. The painter's state
 * is saved and restored around it.
 */
#include "platform/CIconArt.h"

#include "platform/CArtKit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void CIconArt::Paint(QPainter& p, int size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal s = size;
    const QRectF box(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, QColor(0x2e, 0x33, 0x3b));
    fill.setColorAt(1.0, QColor(0x12, 0x14, 0x17));
    // Line widths scale with size but never drop below a floor: at size 64 the edge is 1.33 px,
    // the grid 1 px and the curve 4 px.
    p.setPen(QPen(CArtKit::EdgeDark(), std::max(1.0, s / 48)));
    p.setBrush(fill);
    p.drawRoundedRect(box, s * 0.18, s * 0.18);

    // A response curve over a faint grid.
    const QRectF plot = box.adjusted(s * 0.12, s * 0.18, -s * 0.12, -s * 0.18);
    p.setPen(QPen(QColor(255, 255, 255, 40), std::max(1.0, s / 64)));
    for (int i = 1; i < 4; ++i) {
        const qreal x = plot.left() + plot.width() * i / 4;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));
    QPainterPath curve;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
        const qreal t = static_cast<qreal>(i) / kSteps;
        // At t 0.35, y is -0.55, and since screen y grows downward the curve rises above the
        // centre line there. At t 0.75, y is about +0.35, so the curve falls below it.
        const qreal u = (t - 0.35) * 7.0;
        const qreal v = (t - 0.75) * 9.0;
        const qreal y = -0.55 * std::exp(-u * u) + 0.35 * std::exp(-v * v);
        const QPointF pt(plot.left() + t * plot.width(), plot.center().y() + y * plot.height());
        // The first of the 49 points starts the path; the rest are joined to it with lines.
        if (i == 0)
            curve.moveTo(pt);
        else
            curve.lineTo(pt);
    }
    p.setPen(QPen(CArtKit::Accent(), std::max(1.5, s / 16), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.restore();
}
