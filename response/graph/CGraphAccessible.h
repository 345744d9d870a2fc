#pragma once

#include <QAccessibleWidget>

// The response graph to a screen reader: a chart whose value is the selected marker's values.
class CGraphAccessible : public QAccessibleWidget {
public:
    explicit CGraphAccessible(QWidget* widget);

    // Installs the factory once; later calls do nothing.
    static void Install();

    QString text(QAccessible::Text t) const override;
    // Focusable by the window's keys, although no click or Tab gives it the focus.
    QAccessible::State state() const override;
};
