#include "comm/CPacer.h"

#include "comm/CCommand.h"

PaceResult CPacer::Tick(CCommand& command) {
    PaceResult result;
    QueuedFrame* head = command.GetHead();
    if (head == nullptr)
        return result;
    if (command.IsReady()) {
        const bool tracked = head->m_bTracked;
        const bool last = head->m_bLast;
        if (tracked) {
            result.progress = true;
            result.progressStep = head->m_nProgressStep;
        }
        result.sent = true;
        result.shortWrite = !command.SendHead();
        result.lastSent = tracked && last;
        return result;
    }
    ++head->m_nRetries;
    command.SendHead(); // sends nothing while the reply is awaited
    if (head->m_nRetries > kMaxRetries)
        return GiveUp(command);
    return result;
}

PaceResult CPacer::GiveUp(CCommand& command) {
    command.ClearQueue();
    command.ClosePort();
    command.SetReady(true);
    PaceResult result;
    result.gaveUp = true;
    return result;
}
