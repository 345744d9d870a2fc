/*
 * Handles one serial event. Received bytes go to the command, an I/O error reports a lost line, a
 * finished name read is filed under its slot, and a finished live read is copied from the scratch
 * program into the live one. ReceiveResult tells the caller which of these happened.
 */
#include "comm/CReceiveSteps.h"

#include "comm/CCommand.h"
#include "comm/Serial/SerialEvents.h"
#include "model/CAudio_Data.h"

namespace {

void TakeBand(const CFilter& from, CFilter& to) {
    to.SetGainIndex(from.GetGainCode());
    to.SetFreqIndex(from.GetFreqIndex());
    to.SetQIndex(from.GetQCode());
    to.SetSlope(from.GetSlope());
    to.SetType(from.GetType());
}

// Crossover filters take only frequency, family and slope, while bands also take gain, Q and type.
void TakeCrossover(const CFilter& from, CFilter& to) {
    to.SetFreqIndex(from.GetFreqIndex());
    to.SetFamily(from.GetFamily());
    to.SetSlope(from.GetSlope());
}

} // namespace

ReceiveResult CReceiveSteps::Handle(CCommand& command, std::uint32_t event, CAudio_Data& live,
                                    CTransferSequence::SlotNames& slotNames, bool keepLiveName) {
    ReceiveResult result;
    if ((event & EV_RXCHAR) != 0)
        command.OnReceive();
    // The line counts as lost only when the event has EV_ERR and the error bits, shifted down by
    // kSerialErrorShift, include CE_IOE.
    result.lineLost = (event & EV_ERR) != 0 && ((event >> kSerialErrorShift) & CE_IOE) != 0;
    if (command.IsNameReceived()) {
        const int slot = command.GetReceivedSlot();
        // Slots count from 1, so slot 1 fills index 0; at() throws std::out_of_range for a slot
        // outside the name table.
        slotNames.at(static_cast<std::size_t>(slot - 1)) = command.GetReceivedName();
        command.ClearNameReceived();
        result.nameSlot = slot;
        result.showDeviceId = slot == 1;
    }
    if (command.IsLiveComplete()) {
        // The flag is cleared first, so each finished live read is taken over only once.
        command.ClearLiveComplete();
        TakeOver(command.GetScratch(), live);
        // With keepLiveName the live program keeps its own name; otherwise it takes the scratch
        // program's.
        if (!keepLiveName)
            live.SetName(command.GetScratch().GetName());
        result.liveTakenOver = true;
    }
    return result;
}

// The loop counts come from the live program, so the received program must have at least as many
// inputs, outputs and bands.
void CReceiveSteps::TakeOver(const CAudio_Data& received, CAudio_Data& live) {
    for (int i = 0; i < live.GetInCount(); ++i) {
        const CAudio_InData& from = received.GetIn(i);
        CAudio_InData& to = live.GetIn(i);
        to.SetOn(from.GetOn());
        to.SetMode(from.GetMode());
        to.SetPolarity(from.GetPolarity());
        to.SetDelay(from.GetDelay());
        for (int b = 0; b < to.GetBandCount(); ++b)
            TakeBand(from.GetBand(b), to.GetBand(b));
    }
    for (int i = 0; i < live.GetOutCount(); ++i) {
        const CAudio_OutData& from = received.GetOut(i);
        CAudio_OutData& to = live.GetOut(i);
        to.SetOn(from.GetOn());
        to.SetGain(from.GetGain());
        to.SetPolarity(from.GetPolarity());
        to.SetRoute(from.GetRoute());
        to.SetDelay(from.GetDelay());
        to.SetLimThreshold(from.GetLimThreshold());
        to.SetLimAttack(from.GetLimAttack());
        to.SetLimRelease(from.GetLimRelease());
        TakeCrossover(from.GetHighPass(), to.GetHighPass());
        TakeCrossover(from.GetLowPass(), to.GetLowPass());
        for (int b = 0; b < to.GetBandCount(); ++b)
            TakeBand(from.GetBand(b), to.GetBand(b));
    }
}
