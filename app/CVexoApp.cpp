#include "app/CVexoApp.h"

#include "app/CConsoleDocuments.h"
#include "app/CConsoleFrame.h"
#include "app/CConsoleSettings.h"
#include "app/CVexoDlg.h"
#include "platform/CFirstPaintProbe.h"
#include "platform/CUiPlatform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <iostream>
#include <utility>
#include <memory>

namespace {
// Long enough for the window manager to map the window and the first paint to land.
constexpr int kScreenshotDelayMs = 1500;
// A whole opening transfer (43 paced frames, about 8.8 s) and some metering after it.
constexpr int kConnectedScreenshotDelayMs = 11000;
constexpr int kDeviceToPc = 1;
constexpr int kRepaintMs = 400;

// Runs once when the watched window is about to close.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(std::function<void()> onClose) : m_OnClose(std::move(onClose)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && m_OnClose)
            std::exchange(m_OnClose, {})();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_OnClose;
};
} // namespace

bool CVexoApp::InitInstance() {
    QApplication::setQuitOnLastWindowClosed(true);
    // Held on the heap: the window holds the live program and the command object by value.
    auto frame = std::make_unique<CConsoleFrame>(
        std::make_unique<CVexoDlg>(nullptr, CVexoDlg::PageArt::Ahead));
    CFirstPaintProbe::Install(*frame);
    const CConsoleSettings settings;
    if (m_bResetSettings && !settings.Reset())
        std::cerr << "could not remove " << settings.File().toStdString() << '\n';
    QString settingsNote;
    const CConsoleMemory memory = settings.Load(&settingsNote);
    auto* documents = new CConsoleDocuments(*frame, memory.recentFiles); // a child of the frame
    frame->GetDlg().SetMemory(memory);
    if (!memory.frameGeometry.isEmpty())
        frame->restoreGeometry(memory.frameGeometry);
    // Kept as the window closes, while its tool windows still show whether they are open.
    CloseWatcher watcher([&settings, &frame, documents] {
        CConsoleMemory now = frame->GetDlg().GetMemory();
        now.frameGeometry = frame->saveGeometry();
        now.recentFiles = documents->Recent().Files();
        if (!settings.Save(now))
            std::cerr << "could not write " << settings.File().toStdString() << '\n';
    });
    frame->installEventFilter(&watcher);
    frame->show();
    if (!settingsNote.isEmpty())
        CUiPlatform::PostMessageBox(frame.get(), settingsNote, QMessageBox::Warning);
    if (!m_strStartFile.isEmpty()) {
        CVexoDlg* window = &frame->GetDlg();
        const std::filesystem::path file = m_strStartFile.toStdString();
        QTimer::singleShot(0, window, [window, file] { window->OpenPath(file); });
    }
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
