/*
 * Reads a control's numeric ID from its object name.
 */
#include "controls/ControlId.h"

#include <QObject>
#include <QString>

int ControlId::Of(const QObject& control) {
    static const QString kPrefix = QStringLiteral("ctrl");
    const QString name = control.objectName();
    if (!name.startsWith(kPrefix))
        return 0;
    bool ok = false;
    // "ctrl12" gives 12, while "ctrl" or "ctrlX" fail to parse and give 0.
    const int id = name.mid(kPrefix.size()).toInt(&ok);
    return ok ? id : 0;
}
