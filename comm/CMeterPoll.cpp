/*
 * Queues a meter request built from the live program, but only while the command queue is empty.
 */
#include "comm/CMeterPoll.h"

#include "comm/CCommand.h"
#include "model/CAudio_Data.h"

bool CMeterPoll::Tick(CCommand& command, CAudio_Data& live) {
    if (!command.IsQueueEmpty())
        return false;
    command.QueueFrame(live.BuildMeterRequest());
    return true;
}
