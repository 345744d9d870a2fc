#pragma once

#include "comm/CTransferSequence.h"

#include <cstdint>

class CAudio_Data;
class CCommand;

// What the model steps of a serial notification did, for the caller's display steps.
struct ReceiveResult {
    int nameSlot = 0;           // a stored program's name was taken into the slot names (1..30)
    bool showDeviceId = false;  // slot 1's name came: the last name of a connection
    bool liveTakenOver = false; // the last channel of a live read arrived and is now live
    bool lineLost = false;      // the device went away (hang-up, adapter pulled)
};

// The serial notification handler up to its display steps: the read, the slot names and the
// take-over of a completed live read into the live program.
class CReceiveSteps {
public:
    // event: the notification's first parameter. keepLiveName: a program ID is current, so the
    // live program keeps its name instead of taking the received one.
    static ReceiveResult Handle(CCommand& command, std::uint32_t event, CAudio_Data& live,
                                CTransferSequence::SlotNames& slotNames, bool keepLiveName);
    // Every value of the received program into the live one through the setters; channel names
    // and the inputs' spare byte stay in the received program.
    static void TakeOver(const CAudio_Data& received, CAudio_Data& live);
};
