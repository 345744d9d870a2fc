#pragma once

#include <QString>

// The application object: builds the main window, runs it until it closes, and lets the
// process end.
class CVexoApp {
public:
    // Environment variable naming a PNG file: the console saves a picture of its screen there
    // once it is up, and closes (used to check the window under a virtual display).
    static constexpr const char* kScreenshotVariable = "DSP_CONSOLE_SCREENSHOT";
    // Environment variable naming a port: the console connects to it at start ("Device->PC"),
    // as if chosen in the Connection dialog (used to picture a connected console).
    static constexpr const char* kConnectVariable = "DSP_CONSOLE_CONNECT";

    // Returns false: the process ends when the main window has closed.
    bool InitInstance();
    // Starts without what earlier runs remembered (and forgets it).
    void SetResetSettings(bool reset) { m_bResetSettings = reset; }
    // A program or bank file to open once the window is up, as File > Open would.
    void SetStartFile(const QString& file) { m_strStartFile = file; }

private:
    bool m_bResetSettings = false;
    QString m_strStartFile;
    static void ScheduleScreenshot(class QWidget& dlg, const QString& path, int delayMs);
};
