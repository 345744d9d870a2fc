#include "app/CVexoApp.h"

#include "app/CVexoDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <iostream>
#include <memory>

namespace {
// Long enough for the window manager to map the window and the first paint to land.
constexpr int kScreenshotDelayMs = 1500;
} // namespace

bool CVexoApp::InitInstance() {
    QApplication::setQuitOnLastWindowClosed(true);
    // Held on the heap: the window holds the live program and the command object by value.
    auto dlg = std::make_unique<CVexoDlg>();
    dlg->show();
    const QString shot = qEnvironmentVariable(kScreenshotVariable);
    if (!shot.isEmpty())
        ScheduleScreenshot(*dlg, shot);
    QApplication::exec();
    dlg.reset();
    return false;
}

void CVexoApp::ScheduleScreenshot(CVexoDlg& dlg, const QString& path) {
    QTimer::singleShot(kScreenshotDelayMs, &dlg, [&dlg, path] {
        // The screen's own pixels, as a screenshot tool would take them.
        QScreen* screen = dlg.screen();
        const QPixmap picture = screen != nullptr ? screen->grabWindow(0) : dlg.grab();
        if (!picture.save(path))
            std::cerr << "could not write " << path.toStdString() << '\n';
        dlg.close();
    });
}
