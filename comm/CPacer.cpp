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
        if (head->m_nRetries > kMaxRetries)
            return EndHead(command, *head);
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
        return EndHead(command, *head);
    return result;
}

PaceResult CPacer::EndHead(CCommand& command, QueuedFrame& head) {
    Frame request = std::move(head.m_Frame);
    Frame reply = std::move(head.m_LastWrongReply);
    PaceResult result;
    // A processor that refused the frame is still there, whether the last try drew the refusal
    // or a silence (a late reply on a busy line): only the transfer ends.
    if (CReplyMatch::IsRefusal(request, reply)) {
        result.refused = true;
        result.transfer = head.m_nTransfer;
        command.DropHeadTransfer();
        command.SetReady(true);
    } else {
        result = GiveUp(command);
    }
    result.request = std::move(request);
    result.reply = std::move(reply);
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
