#pragma once

#include "model/ProgramBank.h"

#include <array>
#include <cstdint>
#include <string>

class CAudio_Data;
class CCommand;

// The transfers the console queues on the command object: the opening transfer of a
// connection in either direction, the program transfers and the re-connection. Each function
// only queues; the pacing tick (CPacer) sends, and the caller keeps its own state (connected,
// transfer running, progress range, what it shows). `step` is the caller's transfer step: the
// progress position given to the next tracked frame, advanced by one per tracked frame.
class CTransferSequence {
public:
    static constexpr int kChannels = 12;         // inputs 0..3, outputs 4..11
    static constexpr int kConnectionFrames = 43; // tracked frames of an opening transfer
    using SlotNames = std::array<std::string, kProgramSlots>;

    enum class NameOrder { Descending, Ascending };
    enum class Direction { PcToDevice, DeviceToPc };

    // The name of every slot from 30 down to 0 (connection) or 0 up to 30 (re-connection).
    static void QueueProgramNameRequests(CCommand& command, CAudio_Data& live, int& step,
                                         NameOrder order);
    // The twelve channels of slot 0 (live) or of a stored slot, answered by 'S' records; the
    // last one is marked last.
    static void QueueLiveRead(CCommand& command, CAudio_Data& live, int slot, int& step);
    // The live program into slot 0: name, every input muted first, the outputs, then the inputs
    // with their own on/off values, which ends the muting.
    static void QueueSendLive(CCommand& command, CAudio_Data& live, const std::string& programName,
                              int& step);
    // A program into stored slot 1..30: outputs 1..8, then inputs A..D (12 tracked frames).
    static void QueueStoreProgram(CCommand& command, CAudio_Data& program, int slot, int& step);
    // Each bank entry into its slot, its name first; the slot names take the entries' names.
    static void QueueStoreAll(CCommand& command, ProgramBankArray& bank, SlotNames& slotNames,
                              int& step);
    // Every channel of every stored slot, answered by 'w' records into the bank.
    static void QueueRecallAll(CCommand& command, CAudio_Data& live, int& step);
    // An empty name deletes a stored program; its channel data stay.
    static void QueueDeleteProgram(CCommand& command, CAudio_Data& live, int slot);

    // The opening transfer after the port opened: empties the queue, then 31 name requests
    // (slot 30 first), the interface names and the live settings in the chosen direction.
    // step starts at 0. Returns true when a live read was queued (the caller's transfer flag).
    static bool QueueConnection(CCommand& command, CAudio_Data& live, Direction direction,
                                const std::string& programName, int& step);
    // Switches to another processor on the open port and reads it as a connection does, the
    // names in ascending order. step starts at 0.
    static void QueueReconnect(CCommand& command, CAudio_Data& live, std::uint8_t id, int& step);

    // After all 30 stored programs arrived, the bank takes the names read at connection.
    static void NameBank(ProgramBankArray& bank, const SlotNames& slotNames);

private:
    static void QueueRecords(CCommand& command, CAudio_Data& program, int slot, int& step,
                             bool markLast);
};
