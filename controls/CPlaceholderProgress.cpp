/*
 * Fills the background and, over it, a left-aligned strip whose length follows the position. The
 * gradient spans the whole width, so a short strip shows only the start colours.
 */
#include "controls/CPlaceholderProgress.h"

#include <QLinearGradient>
#include <QPainter>

CPlaceholderProgress::CPlaceholderProgress(QWidget* parent) : QWidget(parent) {
    // Display only: a click here leaves the focus where it is.
    setFocusPolicy(Qt::NoFocus);
}

void CPlaceholderProgress::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = lower;
    update();
}

void CPlaceholderProgress::SetPos(int pos) {
    m_nPos = pos;
    update();
}

void CPlaceholderProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_crBackground);
    if (m_nPos <= m_nLower || m_nPos > m_nUpper || m_nUpper == 0)
        return;
    // The length is pos / upper of the width, measured from zero rather than from the lower end:
    // upper 100, pos 25 and width 200 give 50.
    const int limit = static_cast<int>(static_cast<float>(m_nPos) / m_nUpper * width());
    QLinearGradient ramp(0, 0, width(), 0);
    ramp.setColorAt(0.0, m_crStart);
    ramp.setColorAt(1.0, m_crEnd);
    p.fillRect(QRect(0, 0, limit, height()), ramp);
}
