#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>
#include <map>

// Window timers kept by numeric ID. Each ID has its own Qt timer, so one timer's handler
// being on the stack (a modal box opened from it) never holds back another ID.
class CWindowTimers : public QObject {
public:
    explicit CWindowTimers(std::function<void(int)> onTimer);

    // Starts (or restarts) timer `id` with the given period.
    void Start(int id, int periodMs);
    void Stop(int id);
    bool IsRunning(int id) const;
    bool AnyRunning() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void(int)> m_fnOnTimer;
    std::map<int, QBasicTimer> m_Timers;
};
