/*
 * Draws a text button either as a skin face chosen by state or, in coloured mode, as an outlined
 * flat fill, with the caption centred on top. Hover comes from enter and leave events, which need
 * WA_Hover, and the button never takes the focus.
 */
#include "controls/CPlaceholderStyleButton.h"

#include "platform/ISkinSource.h"

#include <QEnterEvent>
#include <QPainter>

CPlaceholderStyleButton::CPlaceholderStyleButton(const ISkinSource& skins, QWidget* parent)
    : QAbstractButton(parent), m_Skins(skins) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, true);
}

void CPlaceholderStyleButton::SetTextColor(const QColor& colour) {
    m_crText = colour;
    update();
}

void CPlaceholderStyleButton::SetDown(bool down) {
    m_bDown = down;
    update();
}

void CPlaceholderStyleButton::SetColoredMode(bool on) {
    m_crText = QColor(255, 255, 255);
    // Neither this nor SetDownColor repaints; the change shows at the next paint.
    m_bColoredMode = on;
}

void CPlaceholderStyleButton::enterEvent(QEnterEvent* event) {
    m_bHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CPlaceholderStyleButton::leaveEvent(QEvent* event) {
    m_bHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CPlaceholderStyleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool pushed = isDown();
    if (m_bColoredMode) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The fill colour follows SetDown, not the mouse; a mouse press only shifts the caption.
        p.fillRect(rect().adjusted(2, 2, -2, -2), m_bDown ? m_crDown : m_crUp);
    } else {
        ISkinSource::StyleState state = ISkinSource::StyleNormal;
        // Disabled wins over hover, and hover over a plain press, so a pressed, hovered button
        // gets the hover-pressed face.
        if (!isEnabled())
            state = ISkinSource::StyleDisabled;
        else if (m_bHover)
            state = pushed ? ISkinSource::StyleHoverPressed : ISkinSource::StyleHover;
        else if (pushed)
            state = ISkinSource::StylePressed;
        p.drawPixmap(0, 0, m_Skins.StyleFace(state, size(), devicePixelRatioF()));
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    f.setWeight(QFont::Black);
    p.setFont(f);
    p.setPen(isEnabled() ? m_crText : QColor(150, 150, 150));
    // A pushed button moves its caption one pixel down and to the right.
    p.drawText(rect().translated(pushed ? 1 : 0, pushed ? 1 : 0),
               Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
