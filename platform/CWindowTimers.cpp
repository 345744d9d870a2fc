/*
 * Keeps one QBasicTimer per caller ID in a map, all delivering to this object. timerEvent finds
 * the ID whose active timer matches the event's Qt timer id and passes it to the single callback.
 */
#include "platform/CWindowTimers.h"

#include <QTimerEvent>

CWindowTimers::CWindowTimers(std::function<void(int)> onTimer) : m_fnOnTimer(std::move(onTimer)) {}

void CWindowTimers::Start(int id, int periodMs) {
    // operator[] makes the timer on first use; starting a running one restarts it.
    m_Timers[id].start(periodMs, this);
}

void CWindowTimers::Stop(int id) {
    if (const auto it = m_Timers.find(id); it != m_Timers.end())
        it->second.stop();
}

bool CWindowTimers::IsRunning(int id) const {
    const auto it = m_Timers.find(id);
    return it != m_Timers.end() && it->second.isActive();
}

bool CWindowTimers::AnyRunning() const {
    for (const auto& entry : m_Timers)
        if (entry.second.isActive())
            return true;
    return false;
}

void CWindowTimers::timerEvent(QTimerEvent* event) {
    for (const auto& entry : m_Timers) {
        if (entry.second.isActive() && entry.second.timerId() == event->timerId()) {
            m_fnOnTimer(entry.first);
            return;
        }
    }
    QObject::timerEvent(event);
}
