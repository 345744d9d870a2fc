/*
 * Reads from and writes to one device id at a time on a line that several units share. Each
 * operation opens its own link, queues frames through CTransferSequence while counting steps, runs
 * them as one transfer through CLinkSteps, and closes the link. Writes put read-back requests
 * behind the sends with CSendCheck, so a single transfer both sends and checks; RunChecked reduces
 * the result to Holds, Differs or Failed, and Journaled records it. Once any run is interrupted,
 * m_bInterrupted keeps that for the rest of the object's use.
 */
#include "tools/CUnitIo.h"

#include "comm/CCommand.h"
#include "comm/CReadBack.h"
#include "comm/CTransferSequence.h"
#include "model/CAudio_Data.h"
#include "tools/CDeviceLink.h"
#include "tools/CJournalCommands.h"
#include "tools/CLinkSteps.h"
#include "tools/CSendCheck.h"

#include <functional>
#include <memory>

using Sent = IFleetUnit::Sent;

CUnitIo::CUnitIo(CLineCommands::Target line, std::string command, IRunObserver& observer)
    : m_Line(std::move(line)), m_strCommand(std::move(command)), m_Observer(observer) {}

// Reports a stop once any earlier run was interrupted, or whenever the observer has been asked to
// stop.
bool CUnitIo::Interrupted() const {
    return m_bInterrupted || m_Observer.StopAsked();
}

std::string CUnitIo::Label(int id) const {
    return m_strCommand + " device " + std::to_string(id);
}

// The same line and port, with only the device id replaced.
CLineCommands::Target CUnitIo::At(int id) const {
    CLineCommands::Target t = m_Line;
    t.id = id;
    return t;
}

bool CUnitIo::Run(int id, const std::string& label, CDeviceLink& link, int top,
                  std::string& why) {
    // Each queueing call advances step, so callers pass step - 1, the last step, as top.
    const CDeviceLink::Outcome outcome = CLinkSteps::Run(label, At(id), link, top, why);
    // A later successful run never clears the flag.
    m_bInterrupted = m_bInterrupted || outcome == CDeviceLink::Outcome::Interrupted;
    return outcome == CDeviceLink::Outcome::Done;
}

bool CUnitIo::RunRead(int id, CDeviceLink& link, int top, std::string& why) {
    if (!Run(id, Label(id), link, top, why))
        return false;
    // The link is closed only after a successful run.
    link.Close();
    return true;
}

bool CUnitIo::ReadLive(int id, CAudio_Data& live, std::string& why) {
    // The shared routine needs bank storage, but with withBank false it never fills it.
    auto unused = std::make_unique<ProgramBankArray>();
    return ReadEverything(id, live, *unused, why, false);
}

bool CUnitIo::ReadEverything(int id, CAudio_Data& live, ProgramBankArray& bank, std::string& why) {
    return ReadEverything(id, live, bank, why, true);
}

// With withBank, the recall of every stored program is queued after the connection frames, and the
// read fails unless the bank arrives complete. Names received during the transfer are kept in the
// live settings before those are copied out, and the bank is copied from ProgramBank(), not from
// the link.
bool CUnitIo::ReadEverything(int id, CAudio_Data& live, ProgramBankArray& bank, std::string& why,
                             bool withBank) {
    auto link = CLinkSteps::Open(m_Line.port, id, m_Observer, why);
    if (!link)
        return false;
    int step = 0;
    CTransferSequence::QueueConnection(link->Command(), link->Live(),
                                       CTransferSequence::Direction::DeviceToPc, {}, step);
    if (withBank)
        CTransferSequence::QueueRecallAll(link->Command(), link->Live(), step);
    if (!RunRead(id, *link, step - 1, why))
        return false;
    if (withBank && !link->BankComplete()) {
        why = CLinkSteps::Where(At(id)) + " did not send every stored program";
        return false;
    }
    CLinkSteps::KeepReceivedNames(link->Command().GetScratch(), link->Live());
    live.CopyFrom(link->Live());
    if (withBank)
        for (std::size_t i = 0; i < bank.size(); ++i)
            bank[i].CopyFrom(ProgramBank()[i]);
    return true;
}

bool CUnitIo::ReadBank(int id, ProgramBankArray& bank, std::string& why) {
    auto link = CLinkSteps::Open(m_Line.port, id, m_Observer, why);
    if (!link)
        return false;
    int step = 0;
    // Program names are requested in descending order, ahead of the recall of every stored
    // program.
    CTransferSequence::QueueProgramNameRequests(link->Command(), link->Live(), step,
                                                CTransferSequence::NameOrder::Descending);
    CTransferSequence::QueueRecallAll(link->Command(), link->Live(), step);
    if (!RunRead(id, *link, step - 1, why))
        return false;
    if (!link->BankComplete()) {
        why = CLinkSteps::Where(At(id)) + " did not send every stored program";
        return false;
    }
    for (std::size_t i = 0; i < bank.size(); ++i)
        bank[i].CopyFrom(ProgramBank()[i]);
    return true;
}

bool CUnitIo::ReadSlot(int id, int slot, CAudio_Data& program, std::string& why) {
    auto link = CLinkSteps::Open(m_Line.port, id, m_Observer, why);
    if (!link)
        return false;
    // The read-back's stored-program read leaves the running settings alone.
    CSendCheck reader(link->Command(), true);
    link->Command().QueueFrame(link->Live().BuildReadProgramName(slot));
    reader.Add(slot, program);
    if (!RunRead(id, *link, 0, why))
        return false;
    const CAudio_Data* received = reader.ReadBack().Received(slot);
    // The program is taken only when the read-back is complete and holds this slot.
    if (!reader.ReadBack().IsComplete() || received == nullptr) {
        why = CLinkSteps::Where(At(id)) + " did not send every channel of slot " +
              std::to_string(slot);
        return false;
    }
    program.CopyFrom(*received);
    // slot counts from 1: its name is SlotNames at slot - 1, and at() throws if the slot is out of
    // range.
    program.SetName(link->SlotNames().at(static_cast<std::size_t>(slot - 1)));
    return true;
}

Sent CUnitIo::RunChecked(int id, CDeviceLink& link, CSendCheck& check, int top,
                         std::string& why) {
    // The reads were queued behind the sends: one transfer does both.
    if (!Run(id, Label(id), link, top, why))
        return Sent::Failed;
    link.Close();
    const CReadBack& back = check.ReadBack();
    if (!back.IsComplete()) {
        why = CLinkSteps::Where(At(id)) + " did not send back every channel";
        return Sent::Failed;
    }
    // Only the first difference is described and the rest are counted, so three differences end
    // with "(and 2 more)".
    const auto differences = back.Differences();
    if (differences.empty())
        return Sent::Holds;
    const SettingDifference& d = differences.front();
    why = ProgramCompare::ChannelText(d.slot, d.channel) + " " + d.setting + ": sent " +
          d.console + ", processor holds " + d.processor;
    if (differences.size() > 1)
        why += " (and " + std::to_string(differences.size() - 1) + " more)";
    return Sent::Differs;
}

Sent CUnitIo::SendProgram(int id, int slot, const CAudio_Data& program,
                          const std::function<void(CDeviceLink&, int&)>& queue, std::string& why) {
    auto link = CLinkSteps::Open(m_Line.port, id, m_Observer, why);
    if (!link)
        return Sent::Failed;
    CSendCheck check(link->Command(), true);
    // The link's live settings take the program before queue runs, so the queued frames are built
    // from it.
    link->Live().CopyFrom(program);
    int step = 0;
    queue(*link, step);
    // The read-back is checked against program under the same slot the send used; SendLive and
    // Recall use slot 0 for the running settings.
    check.Add(slot, program);
    return RunChecked(id, *link, check, step - 1, why);
}

Sent CUnitIo::Journaled(int id, const std::string& action, int slot, const std::string& program,
                        Sent sent) const {
    JournalEntry e;
    e.action = action;
    e.slot = slot;
    e.program = program;
    // A unit that differs after the send still took part of it.
    const int rc = sent == Sent::Holds ? kExitOk : (m_bInterrupted ? kExitInterrupted : kExitRefused);
    CJournalCommands::Record(m_Observer, m_strCommand, CLineCommands::ResolvePort(m_Line.port), id,
                             std::move(e), rc);
    // Returns sent unchanged, so it can wrap a send call directly.
    return sent;
}

Sent CUnitIo::SendLive(int id, const CAudio_Data& program, std::string& why) {
    return Journaled(id, "write", 0, program.GetName(),
                     SendProgram(id, 0, program, [&](CDeviceLink& link, int& step) {
                         CTransferSequence::QueueSendLive(link.Command(), link.Live(),
                                                          program.GetName(), step);
                     }, why));
}

Sent CUnitIo::StoreSlot(int id, int slot, const CAudio_Data& program, const std::string& name,
                        std::string& why) {
    return Journaled(id, "store", slot, name,
                     SendProgram(id, slot, program, [&](CDeviceLink& link, int& step) {
                         link.Command().QueueFrame(link.Live().BuildStoreProgramName(name, slot));
                         CTransferSequence::QueueStoreProgram(link.Command(), link.Live(), slot,
                                                              step);
                     }, why));
}

Sent CUnitIo::StoreAll(int id, const ProgramBankArray& bank, std::string& why) {
    auto link = CLinkSteps::Open(m_Line.port, id, m_Observer, why);
    if (!link)
        return Sent::Failed;
    // The bank is copied into heap storage and QueueStoreAll gets the copy, while the check
    // compares against the caller's bank for slots 1..kProgramSlots.
    auto copy = std::make_unique<ProgramBankArray>();
    for (std::size_t i = 0; i < bank.size(); ++i)
        (*copy)[i].CopyFrom(bank[i]);
    CSendCheck check(link->Command(), true);
    int step = 0;
    CTransferSequence::QueueStoreAll(link->Command(), *copy, link->SlotNames(), step);
    for (int slot = 1; slot <= kProgramSlots; ++slot)
        check.Add(slot, bank[static_cast<std::size_t>(slot - 1)]);
    return Journaled(id, "restore", 0, "30 programs", RunChecked(id, *link, check, step - 1, why));
}

Sent CUnitIo::Recall(int id, int slot, std::string& why) {
    auto link = CLinkSteps::Open(m_Line.port, id, m_Observer, why);
    if (!link)
        return Sent::Failed;
    int step = 0;
    // A recall reads the slot's name and loads its settings into the running ones; if this
    // transfer fails, the journal records it with no name.
    link->Command().QueueFrame(link->Live().BuildReadProgramName(slot));
    CTransferSequence::QueueLiveRead(link->Command(), link->Live(), slot, step);
    if (!Run(id, Label(id), *link, step - 1, why))
        return Journaled(id, "recall", slot, {}, Sent::Failed);
    // The running settings now hold what the slot sent: read them back to be sure.
    auto recalled = std::make_unique<CAudio_Data>();
    recalled->CopyFrom(link->Live());
    CSendCheck check(link->Command(), true);
    // A second transfer on the same link reads the running settings back and compares them with
    // the copy taken after the first.
    check.Add(0, *recalled);
    const std::string name = link->SlotNames().at(static_cast<std::size_t>(slot - 1));
    return Journaled(id, "recall", slot, name, RunChecked(id, *link, check, 0, why));
}
