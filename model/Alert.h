#pragma once

#include <functional>
#include <string>

// The model has no user interface of its own; the few messages it must show go through this
// handler, which the window points at a message box. Without a handler the text goes to stderr.
using AlertHandler = std::function<void(const std::string&)>;

// An empty handler restores the default.
void SetAlertHandler(AlertHandler handler);
void ShowAlert(const std::string& text);
