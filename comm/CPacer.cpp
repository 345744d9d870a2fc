#include "comm/CPacer.h"

#include "comm/CCommand.h"
#include "comm/CReplyMatch.h"

#include <utility>

PaceResult CPacer::Tick(CCommand& command) {
    PaceResult result;
    if (command.IsEchoed()) {
        result = GiveUp(command);
        result.echo = true;
        return result;
    }
    QueuedFrame* head = command.GetHead();
    if (head == nullptr)
        return result;
    if (command.IsReady()) {
        // Answered, but never as asked: the replies used up the retries.
        if (head->m_nRetries > kMaxRetries) {
            Frame request = std::move(head->m_Frame);
            Frame reply = std::move(head->m_LastWrongReply);
            if (CReplyMatch::IsRefusal(reply)) {
                result.refused = true;
                result.transfer = head->m_nTransfer;
                command.DropHeadTransfer();
            } else {
                result = GiveUp(command);
            }
            result.request = std::move(request);
            result.reply = std::move(reply);
            return result;
        }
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
    if (head->m_nRetries > kMaxRetries) {
        Frame request = head->m_Frame;
        Frame reply = head->m_LastWrongReply;
        result = GiveUp(command);
        result.request = std::move(request);
        result.reply = std::move(reply);
    }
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
