/*
 * Steps a numeric position up or down between its limits, by mouse or by the Up and Down keys in
 * the buddy field, and mirrors each step into the buddy. A press starts the notify timer, which
 * emits Command on a tick only when the position changed. A release stops it and sends any change
 * still pending. A held mouse button also drives an auto-repeat timer whose step grows with the
 * time held, as SpinAcceleration decides.
 */
#include "controls/CNumSpin.h"

#include "controls/CNumEdit.h"
#include "controls/ControlId.h"
#include "controls/math/SpinAcceleration.h"
#include "platform/CUiPlatform.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <algorithm>

CNumSpin::CNumSpin(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void CNumSpin::SetBuddy(CNumEdit* buddy) {
    // The filter moves with the buddy, so an old field stops stepping the spin.
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy)
        m_pBuddy->installEventFilter(this);
}

CNumEdit* CNumSpin::GetBuddy() const {
    return m_pBuddy.data();
}

void CNumSpin::GetRange32(int& lo, int& hi) const {
    lo = m_nLo;
    hi = m_nHi;
}

void CNumSpin::SetRange32(int lo, int hi) {
    m_nLo = lo;
    m_nHi = hi;
    // The buddy's own SetRange does not refresh its text.
    if (m_pBuddy)
        m_pBuddy->SetRange(lo, hi);
}

int CNumSpin::GetPos() {
    // The buddy's GetPos parses any typed text and clears its modified flag.
    if (m_pBuddy)
        m_nPos = m_pBuddy->GetPos();
    return m_nPos;
}

void CNumSpin::SetPos(int p) {
    if (p > m_nHi || p < m_nLo) {
        CUiPlatform::MessageBox(window(), QStringLiteral("Pos设定错误"));
        return;
    }
    m_nPos = p;
    // The buddy checks the same range and shows the value in its own format.
    if (m_pBuddy)
        m_pBuddy->SetPos(p);
}

int CNumSpin::IsBuddyModified() const {
    return m_pBuddy ? m_pBuddy->IsModified() : 0;
}

void CNumSpin::OnDeltaPos(int delta) {
    // A typed value becomes the starting point, so typing 5 and pressing Up gives 6 rather than a
    // step from the old position.
    int p = IsBuddyModified() ? GetPos() : m_nPos;
    p += delta;
    // Clamped to the limits: with limits 0 and 10, position 9 plus 5 gives 10, and a further step
    // leaves 10 and marks nothing changed.
    p = std::min(p, m_nHi);
    p = std::max(p, m_nLo);
    if (p != m_nPos) {
        m_nPos = p;
        m_bChanged = 1;
    }
    // The buddy is rewritten even when the position did not move, so the field shows the kept
    // value.
    if (m_pBuddy)
        m_pBuddy->SetPos(m_nPos);
}

void CNumSpin::OnNotifyTimer() {
    // Only a change since the last notification is sent, and the flag is cleared before sending.
    if (m_bChanged && parentWidget()) {
        m_bChanged = 0;
        Notify();
    }
}

void CNumSpin::Notify() {
    emit Command(ControlId::Of(*this), 0);
}

void CNumSpin::Hold() {
    // QBasicTimer repeats, so ticks come every interval until Let stops it; calling Hold again
    // restarts the interval.
    m_NotifyTimer.start(m_nRepeatMs, this);
    m_bHeld = 1;
}

void CNumSpin::Let() {
    m_bHeld = 0;
    m_NotifyTimer.stop();
    // The last change made while held is sent on release, even if the timer has not ticked since.
    if (m_bChanged) {
        m_bChanged = 0;
        Notify();
    }
}

bool CNumSpin::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the buddy also sends events while it is being destroyed.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        watched != m_pBuddy.data() || !isEnabled())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
        return QWidget::eventFilter(watched, event);
    // Every press, auto-repeated ones included, steps once; only the first one starts holding.
    if (event->type() == QEvent::KeyPress) {
        if (!m_bHeld)
            Hold();
        OnDeltaPos(key->key() == Qt::Key_Up ? 1 : -1);
    } else if (!key->isAutoRepeat() && m_bHeld && m_nHeldDirection == 0) {
        Let();
    }
    // Up and Down are consumed, so the line edit never sees them.
    return true;
}

void CNumSpin::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    Hold();
    // The arrows: the upper half raises the position, the lower half lowers it.
    m_nHeldDirection = event->position().y() < height() / 2.0 ? 1 : -1;
    m_HeldFor.start();
    // The first step comes at once; repeats wait for the initial delay.
    m_AutoRepeatTimer.start(SpinAcceleration::kInitialDelayMs, this);
    update();
    OnDeltaPos(m_nHeldDirection);
}

void CNumSpin::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_AutoRepeatTimer.stop();
    m_nHeldDirection = 0;
    update();
    // Let also ends a hold that the keyboard started.
    Let();
}

void CNumSpin::AutoRepeat() {
    // Restarting the timer switches it from the initial delay to the repeat interval.
    m_AutoRepeatTimer.start(SpinAcceleration::kRepeatMs, this);
    int lo = 0;
    int hi = 0;
    GetRange32(lo, hi);
    // The step size depends on how long the button has been held and on the width of the range.
    OnDeltaPos(m_nHeldDirection *
               SpinAcceleration::StepAfter(static_cast<int>(m_HeldFor.elapsed()), hi - lo));
}

void CNumSpin::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_NotifyTimer.timerId())
        OnNotifyTimer();
    else if (event->timerId() == m_AutoRepeatTimer.timerId())
        AutoRepeat();
    else
        QWidget::timerEvent(event);
}

void CNumSpin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset keeps the one-pixel antialiased outline on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor edge(0x0a, 0x0b, 0x0d);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0x30, 0x35, 0x3d));
    p.drawRoundedRect(r, 2, 2);
    const qreal mid = r.center().y();
    // The held arrow looks pressed in.
    if (m_nHeldDirection != 0) {
        const QRectF half = m_nHeldDirection > 0
                                ? QRectF(r.left(), r.top(), r.width(), mid - r.top())
                                : QRectF(r.left(), mid, r.width(), r.bottom() - mid);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1c, 0x1f, 0x24));
        p.drawRoundedRect(half.adjusted(1, 1, -1, -1), 1.5, 1.5);
    }
    p.setPen(QPen(edge, 1));
    p.drawLine(QPointF(r.left() + 2, mid), QPointF(r.right() - 2, mid));
    const qreal cx = r.center().x();
    // Each arrow is a triangle 2a wide and a high, centred a quarter of the height from its end.
    // Since a never falls below 2, a 10-pixel-wide button still gets visible arrows.
    const qreal a = std::max<qreal>(2.0, r.width() / 5);
    const qreal up = r.top() + r.height() / 4;
    const qreal down = r.bottom() - r.height() / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? QColor(0xdc, 0xe1, 0xe8) : QColor(0x5c, 0x64, 0x70));
    QPainterPath arrows;
    arrows.moveTo(cx - a, up + a / 2);
    arrows.lineTo(cx + a, up + a / 2);
    arrows.lineTo(cx, up - a / 2);
    arrows.closeSubpath();
    arrows.moveTo(cx - a, down - a / 2);
    arrows.lineTo(cx + a, down - a / 2);
    arrows.lineTo(cx, down + a / 2);
    arrows.closeSubpath();
    p.drawPath(arrows);
}
