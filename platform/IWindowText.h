#pragma once

#include <QString>

// A control that is not a Qt text widget but has a text of its own (a transparent static, a
// skinned button): the windows set and read it by control ID through this.
class IWindowText {
public:
    virtual ~IWindowText() = default;
    virtual void SetWindowText(const QString& text) = 0;
    virtual QString GetWindowText() const = 0;
};
