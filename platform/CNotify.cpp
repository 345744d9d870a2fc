/*
 * Routes a control's notifications to the nearest ancestor that implements IControlOwner. The
 * control's ID and retired flag are kept as dynamic Qt properties. Deliver skips retired controls
 * and, after the owner's call, reports whether the control both survived and stayed unretired.
 */
#include "platform/CNotify.h"

#include "platform/IControlOwner.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kIdProperty[] = "dspControlId";
constexpr char kRetiredProperty[] = "dspRetired";

// With no owner, nothing is called and the control counts as still in service.
template <class F> bool Deliver(QWidget& control, F&& call) {
    if (CNotify::IsRetired(control))
        return false;
    IControlOwner* owner = CNotify::OwnerOf(control);
    if (owner == nullptr)
        return true;
    // The QPointer becomes null if the owner deletes the control during the call, so the result
    // can be read without touching freed memory.
    const QPointer<QWidget> alive(&control);
    call(*owner);
    return !alive.isNull() && !CNotify::IsRetired(control);
}

} // namespace

bool CNotify::Command(QWidget& control, int code) {
    const int id = IdOf(control);
    return Deliver(control, [&](IControlOwner& owner) { owner.OnCommand(id, code); });
}

bool CNotify::VScroll(QWidget& control, int code, int pos) {
    return Deliver(control, [&](IControlOwner& owner) { owner.OnVScroll(code, pos, control); });
}

IControlOwner* CNotify::OwnerOf(const QWidget& control) {
    for (QWidget* w = control.parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* owner = dynamic_cast<IControlOwner*>(w))
            return owner;
    return nullptr;
}

int CNotify::IdOf(const QWidget& control) {
    bool ok = false;
    const int id = control.property(kIdProperty).toInt(&ok);
    // A missing or non-numeric property yields -1.
    return ok ? id : -1;
}

void CNotify::SetId(QWidget& control, int id) {
    control.setProperty(kIdProperty, id);
}

bool CNotify::IsRetired(const QWidget& control) {
    // An absent property converts to false, so a control stays in service until Retire is called.
    return control.property(kRetiredProperty).toBool();
}

void CNotify::Retire(QWidget& control) {
    control.setProperty(kRetiredProperty, true);
}
