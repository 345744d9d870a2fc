// One step of a fader drag as the operator makes it: the mouse moves, the thumb is repainted,
// and the owner is told the new position.
#include "controls/CXScrollBar.h"
#include "platform/CSkinStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

// Sends a synthetic mouse event straight to the widget; a move reports no changed button, while a
// press or release reports the left one.
void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const QPointF local(at);
    const QPointF global(w.mapToGlobal(at));
    QMouseEvent event(type, local, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void BM_FaderDragStep(benchmark::State& state) {
    CSkinStore skins;
    QWidget window;
    window.resize(200, 200);
    auto* placeholder = new QWidget(&window);
    placeholder->setGeometry(99, 40, 26, 120);
    auto* fader = new CXScrollBar(skins);
    fader->CreateFromStatic(window, placeholder);
    fader->SetRange(0, 240, true);
    fader->SetThumbColor(255);
    fader->SetPos(0, true);
    window.show();
    QApplication::processEvents();

    int notified = 0;
    // Summing each notified position keeps the handler's work from being optimised away.
    QObject::connect(fader, &CXScrollBar::VScroll, fader,
                     [&](int, int, int) { benchmark::DoNotOptimize(notified += fader->GetPos()); });
    // The press starts the drag that every iteration's move continues.
    SendMouse(*fader, QEvent::MouseButtonPress, {13, 19}, Qt::LeftButton);
    int y = 19;
    for (auto _ : state) {
        // y cycles through 20..100 and wraps to 20.
        y = y >= 100 ? 20 : y + 1;
        SendMouse(*fader, QEvent::MouseMove, {13, y}, Qt::LeftButton);
        fader->repaint();
        // Calls the track timer's handler directly, within the step, instead of waiting for the
        // timer.
        fader->OnTimer(CXScrollBar::kTimerTrack);
    }
    SendMouse(*fader, QEvent::MouseButtonRelease, {13, y}, Qt::NoButton);
    // The sum of notified positions is reported as a counter.
    state.counters["notified"] = notified;
}
BENCHMARK(BM_FaderDragStep);

} // namespace
