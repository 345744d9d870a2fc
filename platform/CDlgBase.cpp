/*
 * Implements the per-ID control operations and the timer binding of the window mixin. Each
 * operation finds its control through GetDlgItem, which may first create deferred controls. It
 * does nothing, or returns an empty value, when the ID has no control.
 */
#include "platform/CDlgBase.h"

#include "platform/IWindowText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The lambda calls the virtual OnTimer at each tick, so a derived window's override runs instead
// of this default.
CDlgBase::CDlgBase() : m_Timers([this](int id) { OnTimer(id); }) {}

void CDlgBase::ShowItem(int id, bool show) {
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

bool CDlgBase::IsItemShown(int id) const {
    const QWidget* w = GetDlgItem(id);
    // isHidden is used rather than isVisible, so the answer does not depend on whether the window
    // itself is shown.
    return w != nullptr && !w->isHidden();
}

void CDlgBase::EnableItem(int id, bool enable) {
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

bool CDlgBase::IsItemEnabled(int id) const {
    const QWidget* w = GetDlgItem(id);
    return w != nullptr && w->isEnabled();
}

void CDlgBase::SetItemText(int id, const QString& text) {
    QWidget* w = GetDlgItem(id);
    // Controls implementing IWindowText take precedence over any Qt class they derive from.
    // Controls of any other type are left unchanged. A non-editable combo box changes only when an
    // item with that text exists.
    if (auto* own = dynamic_cast<IWindowText*>(w))
        own->SetWindowText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(text);
}

QString CDlgBase::GetItemText(int id) const {
    const QWidget* w = GetDlgItem(id);
    if (const auto* own = dynamic_cast<const IWindowText*>(w))
        return own->GetWindowText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    // A missing ID or an unknown control type gives an empty string.
    return {};
}

void CDlgBase::MoveItem(int id, int x, int y, int width, int height) {
    if (QWidget* w = GetDlgItem(id))
        w->setGeometry(x, y, width, height);
}

void CDlgBase::MoveItem(int id, int x, int y) {
    if (QWidget* w = GetDlgItem(id))
        w->move(x, y);
}

QRect CDlgBase::GetItemRect(int id) const {
    const QWidget* w = GetDlgItem(id);
    return w != nullptr ? w->geometry() : QRect();
}

// The default handler ignores every tick.
void CDlgBase::OnTimer(int) {}
