#pragma once

#include <QAccessibleWidget>

// The accessible face of the skinned controls: the role and value words the window gave the
// control (CAccessInfo), else those its class implies; the fader, lamps and progress bar also
// report their number through the value interface.
class CControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    CControlAccessible(QWidget* widget, QAccessible::Role role);

    // Installs the factory once; later calls do nothing. Before the controls are made: an
    // interface once made for a control is kept.
    static void Install();

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    bool HasNumber() const;
};
