#include "platform/CFocusMark.h"

#include <QEvent>
#include <QPainter>

CFocusMark::CFocusMark(QWidget& area, const QColor& colour)
    : QWidget(&area), m_Area(area), m_crFrame(colour) {
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void CFocusMark::Follow(QWidget* focus) {
    if (m_pTarget != nullptr)
        m_pTarget->removeEventFilter(this);
    m_pTarget = focus != nullptr && focus != &m_Area && m_Area.isAncestorOf(focus) ? focus : nullptr;
    if (m_pTarget == nullptr) {
        hide();
        return;
    }
    // A control that moves, resizes or hides takes its frame along.
    m_pTarget->installEventFilter(this);
    Place();
}

void CFocusMark::Place() {
    if (m_pTarget == nullptr || !m_pTarget->isVisible()) {
        hide();
        return;
    }
    const QPoint at = m_pTarget->mapTo(&m_Area, QPoint(0, 0));
    setGeometry(QRect(at, m_pTarget->size()).adjusted(-1, -1, 1, 1));
    raise();
    show();
    update();
}

bool CFocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTarget) {
        const QEvent::Type t = event->type();
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide)
            Place();
    }
    return QWidget::eventFilter(watched, event);
}

void CFocusMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_crFrame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
