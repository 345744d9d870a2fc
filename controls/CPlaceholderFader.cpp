/*
 * Paints a vertical fader from skin bitmaps and turns a press into a position report. SetRange
 * keeps only the span |max - min|, so positions run from 0 to the span. SetPos stores the
 * position, and ThumbTop maps it between the caps for paintEvent. mousePressEvent maps the press
 * height back to a position and stores it only when CNotify::VScroll returns true.
 */
#include "controls/CPlaceholderFader.h"

#include "platform/CNotify.h"
#include "platform/ISkinSource.h"
#include "platform/SkinBitmaps.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

CPlaceholderFader::CPlaceholderFader(const ISkinSource& skins, QWidget* parent)
    : QWidget(parent), m_Skins(skins) {}

void CPlaceholderFader::SetRange(int min, int max) {
    m_nRange = std::abs(max - min);
    update();
}

void CPlaceholderFader::SetPos(int pos) {
    m_nPos = pos;
    update();
}

// The thumb top is h plus pos * travel / range, rounded, where travel = height - 3h leaves room
// for both caps and the thumb. E.g. height 200, h 20, range 100, pos 50: travel 140, top 70 + 20 =
// 90. A zero range parks the thumb at h.
int CPlaceholderFader::ThumbTop() const {
    const int h = skin::kFaderThumbHeight;
    const double travel = height() - 3 * h;
    int top = h;
    if (m_nRange != 0)
        top = static_cast<int>(m_nPos * (travel / m_nRange) + 0.5) + h;
    // The upper bound is kept at h or more, so a fader shorter than three thumbs still gives
    // std::clamp a valid range.
    return std::clamp(top, h, std::max(h, height() - 2 * h));
}

void CPlaceholderFader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = skin::kFaderThumbHeight;
    const QPixmap track = m_Skins.Bitmap(skin::kFaderTrack, 1.0);
    p.drawPixmap(QRect(0, h, width(), height() - 2 * h), track);
    const auto cap = [&](int id, int y) {
        const QPixmap pm = m_Skins.Bitmap(id, 1.0);
        // Only the first kFaderPartWidth columns of each cap bitmap are used, stretched across the
        // fader.
        p.drawPixmap(QRect(0, y, width(), h), pm, QRect(0, 0, skin::kFaderPartWidth, h));
    };
    cap(skin::kFaderTopCap, 0);
    cap(skin::kFaderBottomCap, height() - h);
    if (m_nRange != 0) {
        // Recolour the thumb's key pixels: thumb colour, shade, and the track behind the corners.
        QImage thumb =
            m_Skins.Bitmap(skin::kFaderThumb, 1.0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage row = track.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < thumb.height(); ++y)
            for (int x = 0; x < thumb.width(); ++x) {
                const QRgb c = thumb.pixel(x, y);
                if (qRed(c) != 0 || qGreen(c) != 0)
                    continue;
                if (qBlue(c) == skin::kThumbKeyColour)
                    thumb.setPixel(x, y, m_crThumb.rgb());
                else if (qBlue(c) == skin::kThumbKeyShade)
                    thumb.setPixel(x, y, qRgb(91, 91, 91));
                else if (qBlue(c) == skin::kThumbKeyTrackTop ||
                         qBlue(c) == skin::kThumbKeyTrackBottom)
                    thumb.setPixel(x, y, row.pixel(std::min(x, row.width() - 1), 0));
            }
        p.drawImage(QRect(0, ThumbTop(), width(), h), thumb);
    }
    p.setPen(QColor(76, 85, 118));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CPlaceholderFader::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const int h = skin::kFaderThumbHeight;
    const int travel = std::max(1, height() - 3 * h);
    // The inverse of ThumbTop, without rounding: (y - h) * range / travel, clamped to 0..range.
    // With the numbers above, y 90 gives 70 * 100 / 140 = 50.
    const int pos = std::clamp((event->position().toPoint().y() - h) * m_nRange / travel, 0,
                               m_nRange);
    // The window may take this fader down while it handles the report.
    if (!CNotify::VScroll(*this, kThumbPosition, pos))
        return;
    m_nPos = pos;
    update();
}
