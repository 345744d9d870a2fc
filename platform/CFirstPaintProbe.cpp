/*
 * Measures start-up. When the environment variable names a file, Install attaches a probe that
 * waits for the window's first paint event. On the next event-loop pass, the probe writes the
 * monotonic time in nanoseconds and the resident set size in kB to that file, then quits the
 * application.
 */
#include "platform/CFirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <fstream>
#include <string>

namespace {

// The value is seconds times 10^9 plus nanoseconds. It is not wall-clock time, so it only compares
// with other CLOCK_MONOTONIC readings.
long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    constexpr long long kNsPerS = 1'000'000'000LL;
    return static_cast<long long>(ts.tv_sec) * kNsPerS + ts.tv_nsec;
}

// Scans /proc/self/status word by word, skipping the rest of a line (up to 4096 characters) after
// a word that does not match. Returns 0 when the file or the VmRSS line is missing.
long VmRssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

} // namespace

void CFirstPaintProbe::Install(QWidget& window) {
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty())
        return;
    // The probe is parented to the window, so destroying the window deletes the probe.
    new CFirstPaintProbe(window, path); // owned by the window
}

CFirstPaintProbe::CFirstPaintProbe(QWidget& window, QString path)
    : QObject(&window), m_path(std::move(path)) {
    window.installEventFilter(this);
}

std::string CFirstPaintProbe::Reading() {
    return std::to_string(MonotonicNs()) + ' ' + std::to_string(VmRssKb());
}

bool CFirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    // m_bSeen keeps later paints from scheduling a second record.
    if (!m_bSeen && event->type() == QEvent::Paint) {
        m_bSeen = true;
        // The paint is delivered inside the backing store's sync; the zero timer fires once
        // that sync has flushed the frame to the screen.
        QTimer::singleShot(0, this, [this] { Record(); });
    }
    // The event is never consumed, so painting continues normally.
    return QObject::eventFilter(watched, event);
}

void CFirstPaintProbe::Record() {
    const std::string reading = Reading();
    std::ofstream(m_path.toStdString()) << reading << '\n';
    QCoreApplication::quit();
}
