#include "app/CVexoApp.h"
#include "app/main/DisplayProbe.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kNoDisplay = 2;

// Qt's own "-platform NAME" replaces the display server; the probe then has nothing to say.
bool PlatformGiven(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("dspconsole " DSP_VERSION);
        return EXIT_SUCCESS;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("Usage: dspconsole [--version | --help]\n"
                  "Opens the control console for the loudspeaker processor; see dspconsole(1).");
        return EXIT_SUCCESS;
    }
    DisplayProbe probe;
    const std::string problem = PlatformGiven(argc, argv) ? std::string() : probe.Problem();
    if (!problem.empty()) {
        std::fprintf(stderr,
                     "dspconsole: %s\n"
                     "Start it from a desktop session, or on a virtual display with "
                     "xvfb-run -a dspconsole.\n",
                     problem.c_str());
        return kNoDisplay;
    }
    QApplication qtApp(argc, argv);
    probe.Release();
    QApplication::setApplicationName(QStringLiteral("dspconsole"));
    QApplication::setApplicationVersion(QStringLiteral(DSP_VERSION));
    // Lets a Wayland compositor match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dspconsole"));
    CVexoApp app;
    app.InitInstance(); // false: the window has closed, the process ends
    return EXIT_SUCCESS;
}
