/*
 * Keeps a range and a position and draws a rounded face with up and down arrows split by a line.
 * SetPos forwards the position to the buddy field for display; the buddy is held through a
 * QPointer, so a deleted field is skipped.
 */
#include "controls/CPlaceholderSpin.h"

#include "controls/CPlaceholderEdit.h"

#include <QPainter>
#include <QPainterPath>

CPlaceholderSpin::CPlaceholderSpin(QWidget* parent) : QWidget(parent) {}

void CPlaceholderSpin::SetBuddy(CPlaceholderEdit* buddy) {
    m_pBuddy = buddy;
}

// The range is only stored; neither the position nor the buddy is touched.
void CPlaceholderSpin::SetRange(int min, int max) {
    m_nMin = min;
    m_nMax = max;
}

void CPlaceholderSpin::SetPos(int pos) {
    m_nPos = pos;
    if (m_pBuddy)
        m_pBuddy->ShowPosition(pos);
}

void CPlaceholderSpin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x0a, 0x0b, 0x0d), 1));
    p.setBrush(QColor(0x30, 0x35, 0x3d));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(0x0a, 0x0b, 0x0d), 1));
    p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
    const qreal cx = r.center().x();
    // The arrow half-width is a fifth of the width, but at least 2. Each triangle is 2a wide and a
    // tall, centred a quarter of the height in from its end.
    const qreal a = std::max<qreal>(2.0, r.width() / 5);
    const qreal up = r.top() + r.height() / 4;
    const qreal down = r.bottom() - r.height() / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? QColor(0xdc, 0xe1, 0xe8) : QColor(0x5c, 0x64, 0x70));
    QPainterPath arrows;
    arrows.moveTo(cx - a, up + a / 2);
    arrows.lineTo(cx + a, up + a / 2);
    arrows.lineTo(cx, up - a / 2);
    arrows.closeSubpath();
    arrows.moveTo(cx - a, down - a / 2);
    arrows.lineTo(cx + a, down - a / 2);
    arrows.lineTo(cx, down + a / 2);
    arrows.closeSubpath();
    p.drawPath(arrows);
}
