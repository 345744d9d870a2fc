#include "app/CVexoApp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fputs("console: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                   "Start it from a desktop session, or on a virtual display with "
                   "xvfb-run -a console.\n",
                   stderr);
        return 2;
    }
    QApplication qtApp(argc, argv);
    CVexoApp app;
    app.InitInstance(); // false: the window has closed, the process ends
    return EXIT_SUCCESS;
}
