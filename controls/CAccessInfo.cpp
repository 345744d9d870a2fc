/*
 * Attaches one accessibility description to a widget as a named direct child, so Set can replace
 * it and Of can find it without a separate registry, and Qt's parent ownership deletes it with the
 * control.
 */
#include "controls/CAccessInfo.h"

#include <QWidget>

namespace {
const char* const kObjectName = "accessInfo";
} // namespace

CAccessInfo::CAccessInfo(QWidget& control, QAccessible::Role role, ValueText value,
                         Checked checked)
    : QObject(&control), m_role(role), m_value(std::move(value)), m_checked(std::move(checked)) {
    setObjectName(QString::fromLatin1(kObjectName));
}

void CAccessInfo::Set(QWidget& control, QAccessible::Role role, ValueText value,
                      Checked checked) {
    // Deleting null is harmless when the control has none yet; only direct children are searched,
    // so a nested control's info is never taken for its parent's.
    delete control.findChild<CAccessInfo*>(QString::fromLatin1(kObjectName),
                                           Qt::FindDirectChildrenOnly);
    new CAccessInfo(control, role, std::move(value), std::move(checked)); // owned by the control
}

const CAccessInfo* CAccessInfo::Of(const QWidget& control) {
    return control.findChild<const CAccessInfo*>(QString::fromLatin1(kObjectName),
                                                 Qt::FindDirectChildrenOnly);
}
