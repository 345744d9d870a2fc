#pragma once

#include "app/CVexoDlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// How long a tick by hand waits for its reply: the span the retry limit allows. A starved
// machine then never turns a reply on its way into a silent tick, and a lost one still ends.
inline constexpr int kReplyWaitMs = (CVexoDlg::kMaxRetries + 1) * CVexoDlg::kSenderPeriodMs;

// Paces the window's queue as its sender timer does, each tick once the reply is in (or the
// retry limit's span passed), until the queue is empty or maxTicks ticks went by. Returns the
// ticks.
inline int PaceQueueByHand(CVexoDlg& dlg, int maxTicks) {
    int ticks = 0;
    CCommand& command = dlg.GetCommand();
    while (!command.IsQueueEmpty() && ticks < maxTicks) {
        dlg.OnTimer(CVexoDlg::kTimerSender);
        ++ticks;
        QElapsedTimer clock;
        clock.start();
        while (!command.IsReady() && clock.elapsed() < kReplyWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    return ticks;
}

// Runs the event loop until pred holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
