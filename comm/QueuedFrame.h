#pragma once

#include "model/Frame.h"

// One entry of the send queue. The entry owns its frame.
struct QueuedFrame {
    Frame m_Frame;           // start byte to end byte
    int m_nLength = 0;       // N + 9
    int m_nRetries = 0;      // pacing ticks that found this entry awaiting its reply
    bool m_bTracked = false; // sending it moves the progress bar
    int m_nProgressStep = 0; // progress position when first sent (search probe: the probed ID)
    bool m_bLast = false;    // final entry of a bulk transfer
    bool m_bReadBack = false; // its record goes to the read-back buffer, not the live program
    int m_nTransfer = 0;      // the transfer it belongs to; 0: a frame of its own
    // A request whose answer can never equal it, sent after an answer that was the very frame
    // just sent: it tells an echoing line from a processor that answered.
    bool m_bEchoCheck = false;
    Frame m_LastWrongReply;   // the last reply that did not answer it; empty: none yet
};
