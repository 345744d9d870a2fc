/*
 * Draws six level segments over an opaque background inside m_rcClient: the first four green, the
 * fifth yellow and the sixth red. SetLevel keeps the raw byte and takes the dark flags from
 * LampSegments. InitSegments must run after the lamp is sized, because the fill and the segment
 * offsets use m_rcClient, which is an empty rectangle until then.
 */
#include "controls/CSLamp.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kBackground(76, 85, 118);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
constexpr int kYellowSegment = 4;
} // namespace

CSLamp::CSLamp(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void CSLamp::InitSegments() {
    m_rcClient = rect();
}

void CSLamp::SetLevel(int level) {
    m_nLevel = level;
    m_bDark = LampSegments::DarkFromLevel(level);
    update();
}

bool CSLamp::IsSegmentLit(int k) const {
    return k >= 0 && k < m_nSegments && !m_bDark[static_cast<std::size_t>(k)];
}

void CSLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(m_rcClient, kBackground);
    for (int k = 0; k < m_nSegments; ++k) {
        if (m_bDark[static_cast<std::size_t>(k)])
            continue;
        const auto r = LampSegments::SegmentRect(k, m_rcClient.width(), m_rcClient.height());
        const QColor colour = k < kYellowSegment ? kGreen : (k == kYellowSegment ? kYellow : kRed);
        p.fillRect(QRect(m_rcClient.left() + r.x, m_rcClient.top() + r.y, r.width, r.height),
                   colour);
    }
}

void CSLamp::mousePressEvent(QMouseEvent* event) {
    // Accepting the press and the release keeps them from reaching the parent.
    event->accept();
}

void CSLamp::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
