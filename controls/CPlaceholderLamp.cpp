/*
 * Draws up to six coloured segments on a blue-grey field from a level byte. SetLevel decodes the
 * bits into per-segment dark flags, and paintEvent skips every dark segment.
 */
#include "controls/CPlaceholderLamp.h"

#include <QPainter>

CPlaceholderLamp::CPlaceholderLamp(QWidget* parent) : QWidget(parent) {
    // Display only: a click here leaves the focus where it is.
    setFocusPolicy(Qt::NoFocus);
}

void CPlaceholderLamp::SetLevel(int level) {
    for (int k = 0; k < kSegments; ++k)
        m_bDark[static_cast<std::size_t>(k)] = ((level >> (k + 1)) & 1) != 0;
    update();
}

bool CPlaceholderLamp::IsSegmentLit(int k) const {
    return k >= 0 && k < kSegments && !m_bDark[static_cast<std::size_t>(k)];
}

bool CPlaceholderLamp::IsDark() const {
    for (const bool dark : m_bDark)
        if (!dark)
            return false;
    return true;
}

void CPlaceholderLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(76, 85, 118));
    const int segWidth = width() / 7;
    for (int k = 0; k < kSegments; ++k) {
        if (m_bDark[static_cast<std::size_t>(k)])
            continue;
        const QColor c =
            k < 4 ? QColor(0, 255, 0) : (k == 4 ? QColor(255, 255, 0) : QColor(255, 0, 0));
        const int left = k * (segWidth + 2);
        p.fillRect(QRect(left + 1, 1, segWidth - 2, height() - 1), c);
    }
}
