#pragma once

#include "comm/CFleetRun.h"
#include "model/ProgramBank.h"
#include "tools/CLineCommands.h"

#include <functional>
#include <string>

class CAudio_Data;
class CDeviceLink;
class CSendCheck;
class IRunObserver;

// One processor at a time on a shared line, for the commands that address several: each read
// and each send opens the port for that device, runs, and closes it again. Every send is read
// back. Failures come back as words in `why`, never as a closing line.
class CUnitIo {
public:
    // `line`: the port and pacing; its id is ignored. `command` labels the progress.
    // observer: where progress and journal failures go, and what stops the run.
    CUnitIo(CLineCommands::Target line, std::string command, IRunObserver& observer);

    // The live program with its name and the channel names.
    bool ReadLive(int id, CAudio_Data& live, std::string& why);
    // Stored slot 1..30 with its name, read without recalling it.
    bool ReadSlot(int id, int slot, CAudio_Data& program, std::string& why);
    // The 30 stored programs with their names.
    bool ReadBank(int id, ProgramBankArray& bank, std::string& why);
    // Live and bank in one transfer.
    bool ReadEverything(int id, CAudio_Data& live, ProgramBankArray& bank, std::string& why);

    IFleetUnit::Sent SendLive(int id, const CAudio_Data& program, std::string& why);
    IFleetUnit::Sent StoreSlot(int id, int slot, const CAudio_Data& program,
                               const std::string& name, std::string& why);
    IFleetUnit::Sent StoreAll(int id, const ProgramBankArray& bank, std::string& why);
    IFleetUnit::Sent Recall(int id, int slot, std::string& why);

    // True once a transfer was stopped, or the observer was asked to stop between two.
    bool Interrupted() const;

private:
    std::string Label(int id) const;
    CLineCommands::Target At(int id) const;
    // Runs what is queued, then the read-back the check holds; Holds when it matches.
    IFleetUnit::Sent RunChecked(int id, CDeviceLink& link, CSendCheck& check, int top,
                                std::string& why);
    bool RunRead(int id, CDeviceLink& link, int top, std::string& why);
    // Every transfer goes through here.
    bool Run(int id, const std::string& label, CDeviceLink& link, int top, std::string& why);
    // One program sent (queued by `queue`) and read back from slot (0: live).
    IFleetUnit::Sent SendProgram(int id, int slot, const CAudio_Data& program,
                                 const std::function<void(CDeviceLink&, int&)>& queue,
                                 std::string& why);
    bool ReadEverything(int id, CAudio_Data& live, ProgramBankArray& bank, std::string& why,
                        bool withBank);
    // One journal line for a send to unit id, whatever came of it; returns sent.
    IFleetUnit::Sent Journaled(int id, const std::string& action, int slot,
                               const std::string& program, IFleetUnit::Sent sent) const;

    CLineCommands::Target m_Line;
    std::string m_strCommand;
    IRunObserver& m_Observer;
    bool m_bInterrupted = false;
};
