#pragma once

#include "model/Frame.h"

class CCommand;
struct QueuedFrame;

// What one pacing tick did, for the caller to show.
struct PaceResult {
    bool sent = false;       // a frame was written (or its write attempted)
    bool shortWrite = false; // the port took fewer bytes than the frame
    bool progress = false;   // a tracked frame went out: move the progress bar to progressStep
    int progressStep = 0;
    bool lastSent = false; // the frame marked last went out: the transfer is complete
    bool gaveUp = false;   // the head waited too long: queue emptied, port closed
    // With gaveUp: the line echoes what is sent, so no reply can be told from the request.
    bool echo = false;
    // The processor refused the head at every try: it and the rest of its transfer were
    // dropped; the port stays open.
    bool refused = false;
    int transfer = 0; // with refused: the transfer that was stopped (0: the head alone)
    Frame request;    // with gaveUp or refused: the frame given up
    Frame reply;      // the last reply that did not answer it; empty: it met only silence
};

// The 200 ms pacing timer of a connection (timer 2): one frame in flight, progress per tracked
// frame, and the retry limit that ends the connection.
class CPacer {
public:
    static constexpr int kPeriodMs = 200;
    static constexpr int kMaxRetries = 5; // the sixth silent tick gives up (about 1.2 s)

    // One tick. A reply that does not answer the head costs it a retry as a silent tick does.
    // On giving up the queue is emptied, the port closed and sending re-armed; the caller then
    // clears its connection state and tells the operator. A head whose last reply was a refusal
    // ('U') is dropped with its transfer instead, and the line stays up.
    static PaceResult Tick(CCommand& command);
    // The retry limit's path taken at once (the line is gone): queue emptied, port closed,
    // sending re-armed; the result says gaveUp.
    static PaceResult GiveUp(CCommand& command);

private:
    // The head used up its retries: dropped with its transfer, or the connection given up.
    static PaceResult EndHead(CCommand& command, QueuedFrame& head);
};
