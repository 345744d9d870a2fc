/*
 * Paints a skinned button face taken from the skin source by bitmap id, choosing the selected or
 * normal face by the selected flag, with an optional caption over it. It takes no focus and shows
 * a hand cursor unless that is switched off.
 */
#include "controls/CPlaceholderButton.h"

#include "platform/ISkinSource.h"

#include <QPainter>

CPlaceholderButton::CPlaceholderButton(const ISkinSource& skins, QWidget* parent)
    : QAbstractButton(parent), m_Skins(skins) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CPlaceholderButton::SetBitmaps(int normal, int selected, int third) {
    m_nBitmapNormal = normal;
    m_nBitmapSelected = selected;
    m_nBitmapThird = third;
    update();
}

void CPlaceholderButton::SetSelected(bool selected) {
    m_bSelected = selected;
    update();
}

void CPlaceholderButton::SetHandCursor(bool on) {
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void CPlaceholderButton::paintEvent(QPaintEvent*) {
    // Nothing is drawn until all three ids are set, even though only the normal and selected faces
    // are used below.
    if (m_nBitmapNormal == 0 || m_nBitmapSelected == 0 || m_nBitmapThird == 0)
        return;
    QPainter p(this);
    const QPixmap face = m_Skins.Face(m_bSelected ? m_nBitmapSelected : m_nBitmapNormal, size(),
                                      devicePixelRatioF());
    p.drawPixmap(0, 0, face);
    if (text().isEmpty())
        return;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(m_bSelected ? m_crTextSelected : m_crText);
    // The caption keeps five pixels clear at each side and is cut short with an ellipsis when it
    // is too long for one line.
    const QRect r = rect().adjusted(5, 0, -5, 0);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}
