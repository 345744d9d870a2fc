/*
 * Paints a QLabel's text itself, laid out from stored static style bits, with no background fill,
 * so whatever lies behind shows through. QLabel's own alignment and wrap settings play no part in
 * this paint.
 */
#include "controls/CTransparentStatic.h"

#include "controls/math/StaticTextFlags.h"

#include <QMouseEvent>
#include <QPainter>

CTransparentStatic::CTransparentStatic(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CTransparentStatic::SetStaticStyle(std::uint32_t style) {
    m_nStyle = style;
    update();
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
    const StaticTextFlags f = StaticTextFlags::FromStyle(m_nStyle);
    // Right alignment wins over centring. Vertical centring also forces a single line; otherwise
    // the text starts at the top.
    int flags = f.right ? Qt::AlignRight : (f.center ? Qt::AlignHCenter : Qt::AlignLeft);
    flags |= f.vcenterSingleLine ? (Qt::AlignVCenter | Qt::TextSingleLine) : Qt::AlignTop;
    if (!f.noPrefix)
        flags |= Qt::TextShowMnemonic;
    if (f.wordBreak)
        flags |= Qt::TextWordWrap;
    QString caption = text();
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    if (f.wordEllipsis) {
        const Qt::TextElideMode mode =
            f.pathEllipsis && !f.endEllipsis ? Qt::ElideMiddle : Qt::ElideRight;
        caption = p.fontMetrics().elidedText(caption, mode, width());
    }
    p.drawText(rect(), flags, caption);
}

void CTransparentStatic::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void CTransparentStatic::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
