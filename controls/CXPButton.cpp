/*
 * Draws a button face from the normal or the selected skin bitmap, scaled to the button, then a
 * single-line caption in white, or red when selected. Clicks are re-emitted as Command with the
 * control's id and BN_CLICKED.
 */
#include "controls/CXPButton.h"

#include "controls/ControlFont.h"
#include "controls/ControlId.h"
#include "platform/ISkinSource.h"

#include <QPainter>

namespace {
constexpr int kCaptionPixels = 12;
constexpr int kCaptionInset = 5;
} // namespace

CXPButton::CXPButton(const ISkinSource& skins, QWidget* parent)
    : QAbstractButton(parent), m_Skins(skins) {
    // A click takes the focus, so a field being typed in commits first.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::SizeAllCursor);
    setFont(ControlFont::Make(kCaptionPixels, QFont::Normal));
    connect(this, &QAbstractButton::clicked, this,
            [this] { emit Command(ControlId::Of(*this), BN_CLICKED); });
}

void CXPButton::SetNormalBitmap(int id) {
    m_nBitmapNormal = id;
    Redraw();
}

void CXPButton::SetSelectedBitmap(int id) {
    m_nBitmapSelected = id;
    Redraw();
}

void CXPButton::SetThirdBitmap(int id) {
    m_nBitmapThird = id;
    Redraw();
}

void CXPButton::SetSelected(int selected) {
    m_bSelected = selected ? 1 : 0;
    Redraw();
}

void CXPButton::SetHandCursor(int on) {
    m_bHandCursor = on ? 1 : 0;
    if (m_bHandCursor)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void CXPButton::Redraw() {
    update();
}

void CXPButton::paintEvent(QPaintEvent*) {
    // The third bitmap is never drawn, but a zero in it still blanks the button.
    if (m_nBitmapNormal == 0 || m_nBitmapSelected == 0 || m_nBitmapThird == 0)
        return;
    QPainter p(this);
    const QPixmap face = m_Skins.Face(m_bSelected ? m_nBitmapSelected : m_nBitmapNormal, size(),
                                      devicePixelRatioF());
    p.drawPixmap(0, 0, face);
    if (text().isEmpty())
        return;
    p.setPen(m_bSelected ? m_crTextSelected : m_crText);
    // Five pixels come off each side, and longer captions end in an ellipsis: an 80-pixel button
    // leaves 70 for the text.
    const QRect r = rect().adjusted(kCaptionInset, 0, -kCaptionInset, 0);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}
