/*
 * Draws a focus frame as a mouse-transparent child of the area. An application-wide filter sees
 * every FocusIn, and Follow takes the focused control as target when the focus came by Tab,
 * Backtab or a shortcut. The filter also watches that target's move, resize, show and hide events,
 * so Place can keep the frame 1 pixel outside it. The mark starts hidden and shows only while a
 * target is set and visible.
 */
#include "platform/CFocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

CFocusMark::CFocusMark(QWidget& area, const QColor& colour)
    : QWidget(&area), m_Area(area), m_crFrame(colour) {
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The filter sits on the whole application so that focus changes in any child reach it; the
    // destructor removes it again.
    qApp->installEventFilter(this);
}

CFocusMark::~CFocusMark() {
    qApp->removeEventFilter(this);
}

bool CFocusMark::IsKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

void CFocusMark::Follow(QWidget* focus) {
    // The old target's filter is removed first, so only one control is watched at a time.
    if (m_pTarget != nullptr)
        m_pTarget->removeEventFilter(this);
    // Focus on the area itself, or outside it, clears the target.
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
    // The target may be nested deeply, so its origin is mapped into area coordinates. The
    // rectangle then grows by 1 on each side, so the frame sits just outside the control.
    const QPoint at = m_pTarget->mapTo(&m_Area, QPoint(0, 0));
    setGeometry(QRect(at, m_pTarget->size()).adjusted(-1, -1, 1, 1));
    // raise keeps the frame above its sibling controls.
    raise();
    show();
    update();
}

bool CFocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window (a dialog) leaves the mark for when the focus comes back.
        if (widget != nullptr && (widget == &m_Area || m_Area.isAncestorOf(widget))) {
            // Mouse or other focus clears the mark. The exception is the window regaining focus on
            // the control already marked, so the frame comes back after a dialog closes.
            if (IsKeyboardReason(reason))
                Follow(widget);
            else if (reason != Qt::ActiveWindowFocusReason || widget != m_pTarget)
                Follow(nullptr);
        }
    }
    // This check runs for every event, not only FocusIn, because the target's geometry events
    // arrive through the same filter.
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
    // The pen draws on pixel edges, so shrinking the rectangle by one keeps the right and bottom
    // lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
