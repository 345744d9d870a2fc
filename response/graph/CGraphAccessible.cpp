/*
 * Gives screen readers a chart view of the response graph: the factory, installed once, wraps each
 * CFStatic in a CGraphAccessible whose Value text is the graph's DescribeSelection and whose state
 * tracks the widget's focus.
 */
#include "response/graph/CGraphAccessible.h"

#include "response/graph/CFStatic.h"

namespace {

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* graph = qobject_cast<CFStatic*>(object))
        return new CGraphAccessible(graph);
    return nullptr;
}

} // namespace

CGraphAccessible::CGraphAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Chart) {}

void CGraphAccessible::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    static_cast<void>(installed);
}

QString CGraphAccessible::text(QAccessible::Text t) const {
    // The cast holds because the factory builds this wrapper only for a CFStatic.
    if (t == QAccessible::Value)
        return static_cast<const CFStatic*>(widget())->DescribeSelection();
    return QAccessibleWidget::text(t);
}

QAccessible::State CGraphAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.focused = widget()->hasFocus();
    return s;
}
