#include "app/CVexoApp.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "platform/CFirstPaintProbe.h"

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
// A whole opening transfer (43 paced frames, about 8.8 s) and some metering after it.
constexpr int kConnectedScreenshotDelayMs = 11000;
constexpr int kDeviceToPc = 1;
constexpr int kRepaintMs = 400;
} // namespace

bool CVexoApp::InitInstance() {
    QApplication::setQuitOnLastWindowClosed(true);
    // Held on the heap: the window holds the live program and the command object by value.
    auto frame = std::make_unique<CConsoleFrame>(
        std::make_unique<CVexoDlg>(nullptr, CVexoDlg::PageArt::Ahead));
    CFirstPaintProbe::Install(*frame);
    frame->show();
    const QString port = qEnvironmentVariable(kConnectVariable);
    if (!port.isEmpty()) {
        CVexoDlg* window = &frame->GetDlg();
        QTimer::singleShot(0, window, [window, port] {
            if (!window->ConnectTo(port.toStdString(), kDeviceToPc))
                std::cerr << "could not connect to " << port.toStdString() << '\n';
        });
    }
    const QString shot = qEnvironmentVariable(kScreenshotVariable);
    if (!shot.isEmpty())
        ScheduleScreenshot(*frame, shot, port.isEmpty() ? kScreenshotDelayMs
                                                        : kConnectedScreenshotDelayMs);
    QApplication::exec();
    frame.reset();
    return false;
}

void CVexoApp::ScheduleScreenshot(QWidget& dlg, const QString& path, int delayMs) {
    QTimer::singleShot(delayMs, &dlg, [&dlg, path] {
        // A box still open ("Successful") is the operator's to close; the picture is of the
        // window, so close it and give the window a moment to repaint.
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        QTimer::singleShot(kRepaintMs, &dlg, [&dlg, path] {
            // The screen's own pixels of the whole window, bars and all, as a screenshot tool
            // would take them.
            QScreen* screen = dlg.screen();
            const QRect frame = dlg.frameGeometry();
            const QPixmap picture =
                screen != nullptr
                    ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    : dlg.grab();
            if (!picture.save(path))
                std::cerr << "could not write " << path.toStdString() << '\n';
            dlg.close();
        });
    });
}
