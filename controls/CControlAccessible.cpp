/*
 * Gives the skinned controls their accessible role, name, value and state. A factory installed
 * once makes an interface for any widget carrying a CAccessInfo, or for a widget whose class name
 * is one of the listed controls. Each query then reads the CAccessInfo first and falls back to
 * rules for the control's class. The lamp, progress bar and scroll bar also expose the value
 * interface, with fixed or queried limits.
 */
#include "controls/CControlAccessible.h"

#include "controls/CAccessInfo.h"
#include "controls/CGradientProgressCtrl.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CSLamp.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"

#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kPercent = 100;
constexpr int kLampTop = 255;

// Integer percent of the way from lower to upper, truncated: lower 0, upper 200 and position 150
// give 75. A position past either end is clamped first, and an empty or inverted range gives 0.
int ProgressPercent(const CGradientProgressCtrl& p) {
    const int span = p.GetUpper() - p.GetLower();
    if (span <= 0)
        return 0;
    const int done = std::clamp(p.GetPos() - p.GetLower(), 0, span);
    return done * kPercent / span;
}

QString OnOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// A number with its unit; words ("OFF", "Out of Range") as they stand.
QString WithUnit(const CNumEdit& e) {
    const QString text = e.text();
    bool number = false;
    // Only whether the whole text parses as a number matters: "12.5" with unit "dB" reads "12.5
    // dB", while "OFF" stays as it is.
    text.toDouble(&number);
    const QString unit = e.Unit();
    return number && !unit.isEmpty() ? text + QLatin1Char(' ') + unit : text;
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    // A CAccessInfo outranks the class name, so any widget gets this interface, provided the info
    // is set before Qt first asks for the widget's interface.
    if (const CAccessInfo* info = CAccessInfo::Of(*widget))
        return new CControlAccessible(widget, info->Role());
    if (className == QLatin1String("CXPButton") || className == QLatin1String("CXPStyleButton"))
        return new CControlAccessible(widget, QAccessible::Button);
    if (className == QLatin1String("CSLamp"))
        return new CControlAccessible(widget, QAccessible::ProgressBar); // a level meter
    if (className == QLatin1String("CGradientProgressCtrl"))
        return new CControlAccessible(widget, QAccessible::ProgressBar);
    if (className == QLatin1String("CXScrollBar"))
        return new CControlAccessible(widget, QAccessible::Slider);
    if (className == QLatin1String("CNumSpin"))
        return new CControlAccessible(widget, QAccessible::SpinBox);
    if (className == QLatin1String("CNumEdit"))
        return new CControlAccessible(widget, QAccessible::EditableText);
    // Null lets Qt use its own interface for every other widget.
    return nullptr;
}

} // namespace

CControlAccessible::CControlAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

void CControlAccessible::Install() {
    // A function-local static is initialised once, so repeated calls register the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    static_cast<void>(installed);
}

QAccessible::Role CControlAccessible::role() const {
    // Looked up on every call rather than stored, so a role set again with CAccessInfo::Set is
    // heard without making a new interface.
    if (const CAccessInfo* info = CAccessInfo::Of(*widget()))
        return info->Role();
    return QAccessibleWidget::role();
}

QString CControlAccessible::text(QAccessible::Text t) const {
    const QWidget* w = widget();
    if (t == QAccessible::Name) {
        // The name falls back to a button's caption and otherwise stays empty, rather than taking
        // what the base class would derive.
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            return b->text();
        return {};
    }
    if (t != QAccessible::Value)
        return QAccessibleWidget::text(t);
    if (const CAccessInfo* info = CAccessInfo::Of(*w); info != nullptr && info->HasValue())
        return info->Value();
    // The per-class values below apply only when no CAccessInfo value was given.
    if (const auto* b = qobject_cast<const CXPButton*>(w))
        return OnOff(b->IsSelected() != 0);
    if (const auto* l = qobject_cast<const CSLamp*>(w))
        return QString::number(l->GetLevel());
    if (const auto* p = qobject_cast<const CGradientProgressCtrl*>(w))
        return QStringLiteral("%1%").arg(ProgressPercent(*p));
    if (const auto* f = qobject_cast<const CXScrollBar*>(w))
        return QString::number(f->GetPos());
    // A spin box reads its buddy field, unit included; one without a buddy falls through and
    // reports nothing.
    if (const auto* s = qobject_cast<const CNumSpin*>(w); s != nullptr && s->GetBuddy() != nullptr)
        return WithUnit(*s->GetBuddy());
    // CNumEdit is tested before QLineEdit because it is one, and only this branch adds the unit.
    if (const auto* e = qobject_cast<const CNumEdit*>(w))
        return WithUnit(*e);
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return {};
}

QAccessible::State CControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    const QWidget* w = widget();
    // A CAccessInfo check state replaces the button's own selected state rather than adding to it.
    if (const CAccessInfo* info = CAccessInfo::Of(*w); info != nullptr && info->IsCheckable()) {
        s.checkable = true;
        s.checked = info->IsChecked();
    } else if (const auto* b = qobject_cast<const CXPButton*>(w)) {
        s.checkable = true;
        s.checked = b->IsSelected() != 0;
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        s.editable = !e->isReadOnly();
        s.readOnly = e->isReadOnly();
    }
    return s;
}

void* CControlAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Other controls do not claim the value interface, so a screen reader does not look for a
    // number on buttons or text fields.
    if (type == QAccessible::ValueInterface && HasNumber())
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

bool CControlAccessible::HasNumber() const {
    const QWidget* w = widget();
    return qobject_cast<const CSLamp*>(w) != nullptr ||
           qobject_cast<const CGradientProgressCtrl*>(w) != nullptr ||
           qobject_cast<const CXScrollBar*>(w) != nullptr;
}

QVariant CControlAccessible::currentValue() const {
    const QWidget* w = widget();
    if (const auto* l = qobject_cast<const CSLamp*>(w))
        return l->GetLevel();
    if (const auto* p = qobject_cast<const CGradientProgressCtrl*>(w))
        return ProgressPercent(*p);
    if (const auto* f = qobject_cast<const CXScrollBar*>(w))
        return f->GetPos();
    return {};
}

void CControlAccessible::setCurrentValue(const QVariant&) {
    // Values change through the controls' own keys and clicks, which go through the window's
    // handlers; a screen reader writing a value would bypass them.
}

QVariant CControlAccessible::maximumValue() const {
    const QWidget* w = widget();
    if (qobject_cast<const CSLamp*>(w) != nullptr)
        return kLampTop;
    if (qobject_cast<const CGradientProgressCtrl*>(w) != nullptr)
        return kPercent;
    if (const auto* f = qobject_cast<const CXScrollBar*>(w))
        return f->GetRange();
    return {};
}

QVariant CControlAccessible::minimumValue() const {
    // All numeric controls start at 0 and move in whole steps.
    return HasNumber() ? QVariant(0) : QVariant();
}

QVariant CControlAccessible::minimumStepSize() const {
    return HasNumber() ? QVariant(1) : QVariant();
}
