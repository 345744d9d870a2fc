/*
 * Draws a horizontal or vertical progress bar. ProgressRamp turns the position and range into how
 * much of the bar's length is filled and into coloured bands across that part, and the rest is
 * painted in the background colour. The setters store the value and schedule a repaint.
 */
#include "controls/CGradientProgressCtrl.h"

#include "controls/QtColour.h"
#include "controls/math/ProgressRamp.h"

#include <QMouseEvent>
#include <QPainter>

CGradientProgressCtrl::CGradientProgressCtrl(QWidget* parent)
    : QWidget(parent), m_crBackground(palette().color(QPalette::Button)) {
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted each time; no background erase first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void CGradientProgressCtrl::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = lower;
    update();
}

void CGradientProgressCtrl::SetPos(int pos) {
    m_nPos = pos;
    update();
}

void CGradientProgressCtrl::SetVertical(bool vertical) {
    m_bVertical = vertical;
    update();
}

void CGradientProgressCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int extent = m_bVertical ? height() : width();
    const auto limit = ProgressRamp::Limit(m_nPos, m_nLower, m_nUpper, extent);
    if (!limit) {
        // No fill length means the whole bar shows as empty, in the palette's current button
        // colour rather than the stored background.
        p.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    const auto fill =
        ProgressRamp::Bands(RgbFromColorRef(m_crStart), RgbFromColorRef(m_crEnd), extent, *limit);
    const auto span = [this](int from, int to) {
        return m_bVertical ? QRect(0, from, width() + 1, to - from)
                           : QRect(from, 0, to - from, height() + 1);
    };
    for (const auto& band : fill.bands)
        p.fillRect(span(band.from, band.to), ToQColor(band.colour));
    // Whatever the bands leave uncovered, up to the bar's length, is the unfilled part.
    if (fill.backgroundFrom < extent)
        p.fillRect(span(fill.backgroundFrom, extent), m_crBackground);
}

void CGradientProgressCtrl::mousePressEvent(QMouseEvent* event) {
    // Accepted clicks stop here instead of passing on to the parent widget.
    event->accept();
}

void CGradientProgressCtrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
