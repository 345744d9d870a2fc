#pragma once

#include "app/CVexoDlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Paces the window's queue as its sender timer does, each tick once the reply is in (or a
// pacing period passed), until the queue is empty or maxTicks ticks went by. Returns the ticks.
inline int PaceQueueByHand(CVexoDlg& dlg, int maxTicks) {
    int ticks = 0;
    CCommand& command = dlg.GetCommand();
    while (!command.IsQueueEmpty() && ticks < maxTicks) {
        dlg.OnTimer(CVexoDlg::kTimerSender);
        ++ticks;
        QElapsedTimer clock;
        clock.start();
        while (!command.IsReady() && clock.elapsed() < CVexoDlg::kSenderPeriodMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    return ticks;
}
