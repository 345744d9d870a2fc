#pragma once

class CAudio_Data;
class CCommand;

// The 100 ms meter timer of a connection (timer 1): asks for levels only while nothing else
// waits, so meters pause during transfers.
class CMeterPoll {
public:
    static constexpr int kPeriodMs = 100;

    // Queues a meter request when the queue is empty; true if it did. The caller then shows
    // the live program's twelve meter values.
    static bool Tick(CCommand& command, CAudio_Data& live);
};
