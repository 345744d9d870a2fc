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
        std::puts("Usage: dspconsole [--reset-settings] [FILE.dia | FILE.dat]\n"
                  "       dspconsole --version | --help\n"
                  "Opens the control console for the loudspeaker processor, and the program or\n"
                  "bank file if one is named; --reset-settings starts without what earlier runs\n"
                  "remembered. See dspconsole(1).");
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
    QApplication::setOrganizationName(QStringLiteral("dspconsole"));
    QApplication::setApplicationName(QStringLiteral("dspconsole"));
    QApplication::setApplicationVersion(QStringLiteral(DSP_VERSION));
    // Lets a Wayland compositor match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dspconsole"));
    CVexoApp app;
    // Qt has taken its own options out of the arguments by now.
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--reset-settings"))
            app.SetResetSettings(true);
        else if (!args[i].startsWith(u'-') || args[i] == QStringLiteral("--"))
            app.SetStartFile(args[i] == QStringLiteral("--") && i + 1 < args.size() ? args[++i] : args[i]);
        else {
            std::fprintf(stderr, "dspconsole: unknown option %s (see --help)\n", qPrintable(args[i]));
            return EXIT_FAILURE;
        }
    }
    app.InitInstance(); // false: the window has closed, the process ends
    return EXIT_SUCCESS;
}
