#pragma once

#include <QObject>
#include <QString>

#include <string>

class QWidget;

// Start-up measurement: with DSP_FIRST_PAINT_FILE set, notes the monotonic clock and the
// resident memory once the window's first paint has reached the screen, into that file, and
// ends the program. Without the variable it does nothing.
class CFirstPaintProbe : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kVariable = "DSP_FIRST_PAINT_FILE";

    // Watches `window` when the variable is set; the probe is a child of the window.
    static void Install(QWidget& window);
    // "<CLOCK_MONOTONIC ns> <VmRSS kB>", as written to the file.
    static std::string Reading();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CFirstPaintProbe(QWidget& window, QString path);
    void Record();

    QString m_path;
    bool m_bSeen = false;
};
