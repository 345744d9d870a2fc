/*
 * Keeps one process-wide alert handler in a function-local static. ShowAlert calls that handler
 * when one is set and otherwise writes the text to stderr.
 */
#include "model/Alert.h"

#include <iostream>
#include <utility>

namespace {

AlertHandler& Handler() {
    static AlertHandler handler;
    return handler;
}

} // namespace

void SetAlertHandler(AlertHandler handler) {
    Handler() = std::move(handler);
}

void ShowAlert(const std::string& text) {
    if (Handler()) {
        Handler()(text);
        return;
    }
    std::cerr << text << '\n';
}
