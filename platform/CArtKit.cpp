/*
 * Draws the shared palette, font and panel shapes onto a caller's QPainter. Font fixes one family
 * and one hinting mode for every size, and DrawRaisedFace paints the gradient face that button
 * faces are built from. DrawSection and DrawCaption draw grouped panels and labels. Each drawing
 * call saves and restores the painter, so the caller's pen, brush, font and render hints come back
 * unchanged.
 */
#include "platform/CArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

QColor CArtKit::OutputColour(int n) {
    // Kept equal to the default curve colours of the outputs (0x00BBGGRR there).
    static constexpr std::array<unsigned, 8> kColours{0x0000FF, 0x00C000, 0xC08080, 0xFF40FF,
                                                      0xC0C000, 0x00A8C0, 0x0080FF, 0xFF0000};
    // The index is taken modulo 8 after the cast, so any n picks one of the eight colours.
    const unsigned c = kColours[static_cast<std::size_t>(n) % kColours.size()];
    // The low byte becomes red, the next byte green and the third byte blue.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QFont CArtKit::Font(int pixelSize, bool bold, bool condensed) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // The style hint lets Qt fall back to another sans-serif family when the named one is missing.
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    if (condensed)
        f.setStretch(QFont::SemiCondensed);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void CArtKit::DrawSection(QPainter& p, const QRect& r, const QString& title) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Insetting by half a pixel puts the 1-pixel antialiased edge on pixel centres, so it draws
    // sharp instead of smeared over two pixels.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, Panel());
    fill.setColorAt(1.0, QColor(0x1d, 0x20, 0x25));
    p.setPen(QPen(EdgeDark(), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(box, 5, 5);
    // Inner highlight gives the panel its slight lift off the base.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    if (!title.isEmpty()) {
        // The title band is 15 pixels high, starts 4 pixels below the top and is inset 10 pixels
        // on each side.
        const QRect head(r.left() + 10, r.top() + 4, r.width() - 20, 15);
        p.setPen(Accent());
        p.setFont(Font(10, true));
        p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, title);
        const int tw = p.fontMetrics().horizontalAdvance(title);
        p.setPen(QPen(Edge(), 1.0));
        const qreal y = head.center().y() + 0.5;
        // The rule starts 8 pixels after the title and is skipped when the title leaves no room.
        // Example: a width of 200 gives a band 180 wide, and a 60-pixel title starts the rule 78
        // pixels in from the panel's left.
        if (head.left() + tw + 8 < head.right())
            p.drawLine(QPointF(head.left() + tw + 8, y), QPointF(head.right(), y));
    }
    p.restore();
}

void CArtKit::DrawCaption(QPainter& p, const QRect& r, const QString& text, int pixelSize,
                          Qt::Alignment align, const QColor& colour, bool bold) {
    p.save();
    p.setPen(colour);
    p.setFont(Font(pixelSize, bold));
    // The alignment flags reach drawText as a plain int; the save and restore keep this font and
    // pen out of later drawing.
    p.drawText(r, static_cast<int>(align), text);
    p.restore();
}

void CArtKit::DrawRaisedFace(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
                             const QColor& edge, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    // The top light is inset by the corner radius so it stays inside the rounded corners. It is
    // skipped on faces 6 pixels or less across, where it would cover most of the face.
    if (box.height() > 6 && box.width() > 6) {
        p.setPen(QPen(QColor(255, 255, 255, 30), 1.0));
        p.drawLine(QPointF(box.left() + radius, box.top() + 1),
                   QPointF(box.right() - radius, box.top() + 1));
    }
    p.restore();
}
