#include "platform/CDlgWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimerEvent>

CDlgWindow::CDlgWindow(QWidget* parent) : QWidget(parent) {}

void CDlgWindow::ShowItem(int id, bool show) {
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

bool CDlgWindow::IsItemShown(int id) const {
    const QWidget* w = GetDlgItem(id);
    return w != nullptr && !w->isHidden();
}

void CDlgWindow::EnableItem(int id, bool enable) {
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

bool CDlgWindow::IsItemEnabled(int id) const {
    const QWidget* w = GetDlgItem(id);
    return w != nullptr && w->isEnabled();
}

void CDlgWindow::SetItemText(int id, const QString& text) {
    QWidget* w = GetDlgItem(id);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(text);
}

QString CDlgWindow::GetItemText(int id) const {
    const QWidget* w = GetDlgItem(id);
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return {};
}

void CDlgWindow::MoveItem(int id, int x, int y, int width, int height) {
    if (QWidget* w = GetDlgItem(id))
        w->setGeometry(x, y, width, height);
}

void CDlgWindow::MoveItem(int id, int x, int y) {
    if (QWidget* w = GetDlgItem(id))
        w->move(x, y);
}

QRect CDlgWindow::GetItemRect(int id) const {
    const QWidget* w = GetDlgItem(id);
    return w != nullptr ? w->geometry() : QRect();
}

void CDlgWindow::SetTimer(int id, int periodMs) {
    m_Timers[id].start(periodMs, this);
}

void CDlgWindow::KillTimer(int id) {
    if (const auto it = m_Timers.find(id); it != m_Timers.end())
        it->second.stop();
}

bool CDlgWindow::IsTimerRunning(int id) const {
    const auto it = m_Timers.find(id);
    return it != m_Timers.end() && it->second.isActive();
}

bool CDlgWindow::AnyTimerRunning() const {
    for (const auto& entry : m_Timers)
        if (entry.second.isActive())
            return true;
    return false;
}

void CDlgWindow::OnTimer(int) {}

void CDlgWindow::timerEvent(QTimerEvent* event) {
    for (const auto& entry : m_Timers) {
        if (entry.second.isActive() && entry.second.timerId() == event->timerId()) {
            OnTimer(entry.first);
            return;
        }
    }
    QWidget::timerEvent(event);
}
