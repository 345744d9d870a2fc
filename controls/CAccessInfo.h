#pragma once

#include <QAccessible>
#include <QObject>

#include <functional>

class QWidget;

// What a screen reader hears of a skinned control besides its name: its role and its value in
// words ("on", "-3.5 dB", "1000.0 Hz"). Kept as a child of the control, so it lives as long.
class CAccessInfo : public QObject {
    Q_OBJECT

public:
    using ValueText = std::function<QString()>;
    using Checked = std::function<bool()>;

    // Replaces what an earlier call set. `checked`, where given, makes the control a checkable
    // one in that state.
    static void Set(QWidget& control, QAccessible::Role role, ValueText value = {},
                    Checked checked = {});
    // Null for a control without one.
    static const CAccessInfo* Of(const QWidget& control);

    QAccessible::Role Role() const { return m_role; }
    bool HasValue() const { return static_cast<bool>(m_value); }
    QString Value() const { return m_value ? m_value() : QString(); }
    bool IsCheckable() const { return static_cast<bool>(m_checked); }
    bool IsChecked() const { return m_checked && m_checked(); }

private:
    CAccessInfo(QWidget& control, QAccessible::Role role, ValueText value, Checked checked);

    QAccessible::Role m_role;
    ValueText m_value;
    Checked m_checked;
};
