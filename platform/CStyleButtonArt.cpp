/*
 * Paints a text button's shaded face straight onto a painter in logical pixels. Each row of the
 * inner face takes its own shade from Shade, a black rounded outline frames the whole size, and a
 * hovered state adds a warm frame inside the outline.
 */
#include "platform/CStyleButtonArt.h"

#include <QPainter>

#include <array>

// Every channel starts at 255 and falls as k grows. At k 63, a is 240, b is 234 and c is 243, so
// the normal face ends at (234, 234, 243) and the hovered one at (240, 240, 243).
QColor CStyleButtonArt::Shade(int k, bool hover, bool pressed) {
    const int a = 255 - k / 4;
    const int b = 255 - k / 3;
    const int c = 255 - k / 5;
    if (hover)
        return pressed ? QColor(a, a, b) : QColor(a, a, c);
    return pressed ? QColor(b, b, a) : QColor(b, b, c);
}

void CStyleButtonArt::Paint(QPainter& p, ISkinSource::StyleState state, QSize size) {
    if (size.isEmpty())
        return;
    const bool hover = state == ISkinSource::StyleHover || state == ISkinSource::StyleHoverPressed;
    const bool pressed =
        state == ISkinSource::StylePressed || state == ISkinSource::StyleHoverPressed;
    // Inner face: the item rectangle less a 2-pixel edge.
    const QRect inner(2, 2, size.width() - 4, size.height() - 4);
    const int height = inner.height();
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        // Row offsets scale to 0..63 by integer division: with a 20-pixel inner face the last row
        // is 19 and takes shade 19 * 63 / 20 = 59.
        const int k = height > 0 ? (y - inner.top()) * 63 / height : 0;
        p.fillRect(QRect(inner.left(), y, inner.width(), 1), Shade(k, hover, pressed));
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2.5, 2.5);
    p.restore();
    if (hover) {
        struct Stroke {
            int width;
            QColor colour;
        };
        const std::array<Stroke, 4> pens{{{3, QColor(250, 196, 88)},
                                          {3, QColor(251, 202, 106)},
                                          {2, QColor(252, 210, 121)},
                                          {2, QColor(229, 151, 0)}}};
        const QRect r = inner;
        p.fillRect(QRect(r.left(), r.top() + 1, pens[0].width, r.height() - 1), pens[0].colour);
        p.fillRect(QRect(r.right() + 1 - pens[1].width, r.top(), pens[1].width, r.height()),
                   pens[1].colour);
        p.fillRect(QRect(r.left(), r.top(), r.width(), pens[2].width), pens[2].colour);
        p.fillRect(QRect(r.left(), r.bottom() + 1 - pens[3].width, r.width(), pens[3].width),
                   pens[3].colour);
    }
}
