/*
 * Builds each transfer as a run of frames queued on CCommand inside a TransferScope. Tracked
 * frames take consecutive values of the caller's step counter, and the last frame of a transfer is
 * marked. Connection and re-connection call ClearQueue first, then queue program-name reads, the
 * interface names and then a live read or the live send. Storing, recalling and storing the whole
 * bank queue one frame per channel record, with outputs before inputs when storing. Beyond the
 * queue, the code touches the live inputs' on/off values during a send, the slot names in a
 * store-all and the current device ID on re-connection.
 */
#include "comm/CTransferSequence.h"

#include "comm/CCommand.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"

namespace {
// Whether a queued frame takes a progress step: tracked frames advance step, while untracked ones
// (names, input settings) do not.
constexpr bool kTracked = true;
constexpr bool kUntracked = false;
} // namespace

void CTransferSequence::QueueProgramNameRequests(CCommand& command, CAudio_Data& live, int& step,
                                                 NameOrder order) {
    const CCommand::TransferScope transfer(command);
    // Slots run from 0 to kProgramSlots inclusive, so kProgramSlots + 1 requests are queued,
    // starting from the highest slot when descending.
    for (int i = 0; i <= kProgramSlots; ++i) {
        const int slot = order == NameOrder::Descending ? kProgramSlots - i : i;
        command.QueueFrame(live.BuildReadProgramName(slot), kTracked, false, step++);
    }
}

void CTransferSequence::QueueLiveRead(CCommand& command, CAudio_Data& live, int slot, int& step) {
    const CCommand::TransferScope transfer(command);
    // Twelve tracked frames; only channel 11 is marked last.
    for (int channel = 0; channel < kChannels; ++channel)
        command.QueueFrame(live.BuildReadLiveChannel(channel, slot), kTracked,
                           channel == kChannels - 1, step++);
}

void CTransferSequence::QueueSendLive(CCommand& command, CAudio_Data& live,
                                      const std::string& programName, int& step) {
    const CCommand::TransferScope transfer(command);
    command.QueueFrame(live.BuildStoreProgramName(programName, 0), kUntracked);
    // Holds four inputs; at() throws std::out_of_range if the program reports more.
    std::array<std::uint8_t, 4> wasOn{};
    for (int in = 0; in < live.GetInCount(); ++in) {
        CAudio_InData& input = live.GetIn(in);
        wasOn.at(static_cast<std::size_t>(in)) = input.GetOn();
        // Each input is muted and its settings queued before any output record, so the inputs go
        // out muted before the outputs are written.
        input.SetOn(0);
        command.QueueFrame(input.BuildSettingsFrame(), kUntracked);
    }
    for (int out = 0; out < live.GetOutCount(); ++out) {
        command.QueueFrame(live.BuildStoreOutputChannel(out, 0), kTracked, false, step++);
        live.GetOut(out).NoteCrossoverSent();
    }
    // The model's own on/off values are restored before the input records are built, so those
    // records carry them and end the muting.
    for (int in = 0; in < live.GetInCount(); ++in)
        live.GetIn(in).SetOn(wasOn.at(static_cast<std::size_t>(in)));
    for (int in = 0; in < live.GetInCount(); ++in)
        command.QueueFrame(live.BuildStoreInputChannel(in, 0), kTracked,
                           in == live.GetInCount() - 1, step++);
}

void CTransferSequence::QueueStoreProgram(CCommand& command, CAudio_Data& program, int slot,
                                          int& step) {
    const CCommand::TransferScope transfer(command);
    QueueRecords(command, program, slot, step, true);
}

void CTransferSequence::QueueRecords(CCommand& command, CAudio_Data& program, int slot, int& step,
                                     bool markLast) {
    // Outputs first, then inputs; markLast marks only the final input record, which lets
    // QueueStoreAll chain every slot into one transfer.
    for (int out = 0; out < program.GetOutCount(); ++out)
        command.QueueFrame(program.BuildStoreOutputChannel(out, slot), kTracked, false, step++);
    for (int in = 0; in < program.GetInCount(); ++in)
        command.QueueFrame(program.BuildStoreInputChannel(in, slot), kTracked,
                           markLast && in == program.GetInCount() - 1, step++);
}

void CTransferSequence::QueueStoreAll(CCommand& command, ProgramBankArray& bank,
                                      SlotNames& slotNames, int& step) {
    const CCommand::TransferScope transfer(command);
    for (int slot = 1; slot <= kProgramSlots; ++slot) {
        CAudio_Data& program = bank.at(static_cast<std::size_t>(slot - 1));
        // The slot name is recorded as it is queued; its name frame is untracked, so step counts
        // only channel records.
        slotNames.at(static_cast<std::size_t>(slot - 1)) = program.GetName();
        command.QueueFrame(program.BuildStoreProgramName(program.GetName(), slot), kUntracked);
        // Only the very last record of the bank ends the transfer.
        QueueRecords(command, program, slot, step, slot == kProgramSlots);
    }
}

void CTransferSequence::QueueRecallAll(CCommand& command, CAudio_Data& live, int& step) {
    const CCommand::TransferScope transfer(command);
    // kProgramSlots × kChannels tracked frames; only channel 11 of the last slot is marked last.
    for (int slot = 1; slot <= kProgramSlots; ++slot)
        for (int channel = 0; channel < kChannels; ++channel)
            command.QueueFrame(live.BuildReadProgramChannel(channel, slot), kTracked,
                               slot == kProgramSlots && channel == kChannels - 1, step++);
}

void CTransferSequence::QueueDeleteProgram(CCommand& command, CAudio_Data& live, int slot) {
    // A single untracked name frame, queued outside any TransferScope.
    command.QueueFrame(live.BuildStoreProgramName(std::string(), slot), kUntracked);
}

bool CTransferSequence::QueueConnection(CCommand& command, CAudio_Data& live, Direction direction,
                                        const std::string& programName, int& step) {
    const CCommand::TransferScope transfer(command);
    command.ClearQueue();
    QueueProgramNameRequests(command, live, step, NameOrder::Descending);
    command.QueueReadInterfaceNames();
    // Reading from the device queues the live read; sending queues the live program instead, and
    // the return value tells the caller which one was queued.
    if (direction == Direction::DeviceToPc) {
        QueueLiveRead(command, live, 0, step);
        return true;
    }
    QueueSendLive(command, live, programName, step);
    return false;
}

void CTransferSequence::QueueReconnect(CCommand& command, CAudio_Data& live, std::uint8_t id,
                                       int& step) {
    const CCommand::TransferScope transfer(command);
    // The current device ID is changed before the queue is cleared and refilled.
    g_CurrentDeviceId = id;
    command.ClearQueue();
    QueueProgramNameRequests(command, live, step, NameOrder::Ascending);
    command.QueueReadInterfaceNames();
    QueueLiveRead(command, live, 0, step);
}

void CTransferSequence::NameBank(ProgramBankArray& bank, const SlotNames& slotNames) {
    // Entry k takes the name of slot k + 1, the same one-slot offset that QueueStoreAll uses.
    for (std::size_t k = 0; k < bank.size(); ++k)
        bank[k].SetName(slotNames[k]);
}
