/*
 * Retires, hides and schedules deletion, in that order, so notifications stop before the control
 * goes. Null is ignored.
 */
#include "platform/CLaterDeleter.h"

#include "platform/CNotify.h"

void CLaterDeleter::operator()(QWidget* control) const {
    if (control == nullptr)
        return;
    CNotify::Retire(*control);
    control->hide();
    control->deleteLater();
}
