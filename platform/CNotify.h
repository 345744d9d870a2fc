#pragma once

class IControlOwner;
class QWidget;

// Delivery of control notifications to the window the control sits in (the nearest ancestor
// that is an IControlOwner). Each call returns whether the control is still in service
// afterwards; a control must return from its handler at once when it is not.
class CNotify {
public:
    static bool Command(QWidget& control, int code = 0);
    static bool VScroll(QWidget& control, int code, int pos);

    static IControlOwner* OwnerOf(const QWidget& control);
    // The control's numeric ID, -1 for a control registered under none.
    static int IdOf(const QWidget& control);
    static void SetId(QWidget& control, int id);
    // Retired controls are waiting for their deferred deletion: they notify nobody.
    static bool IsRetired(const QWidget& control);
    static void Retire(QWidget& control);
};
