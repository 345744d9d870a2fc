/*
 * Implements the single-processor commands on one serial line, plus the port listing. The commands
 * that talk to a processor open a CDeviceLink through CLinkSteps, queue frames on its command
 * queue, run them with CLinkSteps::Transfer, then close the link and use what arrived. Commands
 * that change a processor write a journal line from the transfer's exit code, whether or not it
 * succeeded. Write, store and restore give what they sent to a CSendCheck for a read-back. Each
 * command ends with a closing line through CSay and returns that line's exit code.
 */
#include "tools/CLineCommands.h"
#include "tools/ProgramNameLimit.h"

#include "comm/CDeviceSearch.h"
#include "comm/CTransferSequence.h"
#include "comm/PortList.h"
#include "model/DeviceIds.h"
#include "model/ProgramBank.h"
#include "model/ProgramFile.h"
#include "tools/CDeviceLink.h"
#include "tools/CLinkSteps.h"
#include "tools/CJournalCommands.h"
#include "tools/COutput.h"
#include "tools/CPathCheck.h"
#include "tools/CProgressReporter.h"
#include "tools/CSay.h"
#include "tools/CSendCheck.h"
#include "tools/CTerminalObserver.h"
#include "tools/CTextUtil.h"
#include "tools/ExitCodes.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {


int Fail(const std::string& command, const std::string& text) {
    return CSay::Line(command, text, kExitRefused);
}

// The closing line of a command that did what it was asked.
int Done(const std::string& command, const std::string& text) {
    return CSay::Line(command, text, kExitOk);
}

// After a send: reads back what the check holds and compares, then the closing line.
int FinishChecked(const std::string& command, const CLineCommands::Target& target,
                  CDeviceLink& link, const CSendCheck& check, const std::string& done) {
    // With --no-verify nothing is read back, and the closing line says so.
    if (!check.Enabled())
        return Done(command, done + " (not read back: --no-verify)");
    std::cerr << "dspctl " << command << ": reading back what was sent (--no-verify skips this)\n";
    // The read-back runs as a further transfer on the same link, from step 0. If it fails, its
    // message notes that the send itself went through.
    if (const int rc = CLinkSteps::Transfer(command, target, link, 0, "sent but not checked"); rc != kExitOk)
        return rc;
    link.Close();
    if (const int rc = check.Report(command, CLinkSteps::Where(target), std::cerr); rc != kExitOk)
        return rc;
    return Done(command, done + "; the processor holds what was sent");
}

// Whether another processor answers to id on port: a search for that one ID.
int IdTaken(const std::string& command, const std::string& port, int id, bool& taken) {
    // The link is opened under the ID being probed.
    auto link = CLinkSteps::OpenLink(command, port, id);
    if (!link)
        return kExitRefused;
    // A search probe waits only a few short ticks; one ID is worth asking more than once, so
    // that a busy processor or PC is not taken for an absent one.
    constexpr int kProbeRounds = 3;
    taken = false;
    // Up to three searches for that one ID. The loop stops at the first hit, so taken is true
    // after one hit and false only after three misses.
    for (int round = 0; round < kProbeRounds && !taken; ++round) {
        std::vector<std::uint8_t> found;
        const auto outcome = link->RunSearch(static_cast<std::uint8_t>(id),
                                             static_cast<std::uint8_t>(id), {}, found);
        // An interrupt or an echo ends the probe with its own exit code; callers return on any
        // code but kExitOk and then ignore taken.
        if (outcome == CDeviceLink::Outcome::Interrupted) {
            link->Close();
            return CSay::Line(command, "interrupted; port closed", kExitInterrupted);
        }
        if (outcome == CDeviceLink::Outcome::Echoed) {
            link->Close();
            return Fail(command, CLinkSteps::kEchoText);
        }
        taken = std::find(found.begin(), found.end(), static_cast<std::uint8_t>(id)) != found.end();
    }
    link->Close();
    return kExitOk;
}

// One journal line for a command that sent to the processor, whether or not every frame went.
int Journal(const std::string& command, const CLineCommands::Target& t, int rc, int slot = 0,
            const std::string& program = {}, const std::string& file = {}) {
    // Returns rc unchanged, so a call can wrap a transfer and pass its result on; the journal line
    // is written before the caller checks that result.
    JournalEntry e;
    e.action = command;
    e.slot = slot;
    e.program = program;
    if (!file.empty()) {
        std::error_code ec;
        // The journal keeps an absolute path when one can be formed; on error it keeps the path as
        // given.
        const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
        e.file = ec ? file : absolute.string();
    }
    // The port is written as ResolvePort's display name, so the same port is named alike whether
    // given by name or by stable name.
    CJournalCommands::Record(CTerminalObserver::Instance(), command,
                             CLineCommands::ResolvePort(t.port), t.id, std::move(e), rc);
    return rc;
}

// Sets error for an empty name or one longer than kMaxProgramName bytes. error must arrive empty,
// since true means it is still empty.
bool ProgramNameOk(const std::string& name, std::string& error) {
    if (name.empty())
        error = "FileName not NULL";
    else if (name.size() > kMaxProgramName)
        error = "FileName Lenght not 12";
    return error.empty();
}

} // namespace

// Text with a slash is taken as a device path already. Otherwise the first port whose name or
// stable name equals the text, or whose stable name ends in "/" plus the text, supplies its
// display name. For example, "usb-x" matches a stable name ending in "/usb-x". When nothing
// matches, or the ports cannot be listed, the text comes back as typed.
std::string CLineCommands::ResolvePort(const std::string& port) {
    if (port.find('/') != std::string::npos)
        return port;
    std::vector<CPortEntry> list;
    CPortList ports;
    if (ports.EnumeratePorts(list))
        for (const CPortEntry& e : list)
            if (e.m_strPortName == port ||
                (!e.m_strStableName.empty() &&
                 (e.m_strStableName == port || e.m_strStableName.ends_with("/" + port))))
                return e.m_strDisplayName;
    return port;
}

int CLineCommands::Ports(bool json) {
    CPortList ports;
    std::vector<CPortEntry> list;
    if (!ports.EnumeratePorts(list))
        return Fail("ports", ports.GetErrorText());
    // Vendor and product are printed as four hex digits each. setw affects only the next value and
    // so is repeated, while setfill stays; 0x1a and 0x2 give "001a:0002".
    const auto usbIds = [](const CPortEntry& e) {
        std::ostringstream text;
        text << std::hex << std::setfill('0') << std::setw(4) << e.m_nVendorId << ':'
             << std::setw(4) << e.m_nProductId;
        return text.str();
    };
    // Access alone does not make a port usable: another program may hold it.
    std::vector<bool> inUse;
    // Only ports the entry marks as openable are tried; a port without access is never reported in
    // use.
    for (const CPortEntry& e : list)
        inUse.push_back(e.m_bMayOpen && !ports.CanOpen(e.m_strDisplayName));
    if (json) {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CPortEntry& e = list[i];
            // may_open is false for a port in use, even when the entry itself says the port may be
            // opened.
            nlohmann::json port = {{"path", e.m_strDisplayName},
                                   {"device", e.m_strDevicePath},
                                   {"name", e.m_strPortName},
                                   {"stable_name", e.m_strStableName},
                                   {"description", CTextUtil::NameAsUtf8(e.m_strDescription)},
                                   {"description_hex", CTextUtil::Hex(e.m_strDescription)},
                                   {"usb", e.m_bUsb},
                                   {"may_open", e.m_bMayOpen && !inUse[i]},
                                   {"in_use", inUse[i]}};
            if (e.m_bUsb) {
                port["usb_id"] = usbIds(e);
                port["serial_number"] = CTextUtil::NameAsUtf8(e.m_strSerialNumber);
                port["serial_number_hex"] = CTextUtil::Hex(e.m_strSerialNumber);
            }
            // A negative latency means none was read, and the field is left out.
            if (e.m_nLatencyTimerMs >= 0)
                port["latency_timer_ms"] = e.m_nLatencyTimerMs;
            out.push_back(port);
        }
        std::cout << out.dump(2) << '\n';
    } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CPortEntry& e = list[i];
            COutput::Line({e.m_strDisplayName, e.m_strPortName,
                           e.m_strStableName.empty() ? "-" : e.m_strStableName,
                           e.m_bUsb ? "usb " + usbIds(e) : std::string("-"),
                           inUse[i]       ? "in-use"
                           : e.m_bMayOpen ? "may-open"
                                          : "no-access",
                           CTextUtil::NameAsUtf8(e.m_strDescription),
                           e.m_nLatencyTimerMs >= 0
                               ? "latency " + std::to_string(e.m_nLatencyTimerMs) + "ms"
                               : std::string("-")});
        }
    }
    if (!COutput::Flush("ports"))
        return kExitRefused;
    // An empty list still ends with kExitOk.
    if (list.empty())
        return Done("ports", "no serial port found");
    return Done("ports",
                std::to_string(list.size()) + (list.size() == 1 ? " port" : " ports") + " listed");
}

int CLineCommands::Search(const std::string& port, int from, int to, LinePacing pacing) {
    // Checked before the port is opened, so a reversed range touches nothing.
    if (from > to)
        return CSay::Line("search",
                          "--from " + std::to_string(from) + " is above --to " + std::to_string(to),
                          kExitUsage);
    // The link is opened under ID 1; the range searched is what goes to RunSearch.
    auto link = CLinkSteps::OpenLink("search", port, 1);
    if (!link)
        return kExitRefused;
    std::vector<std::uint8_t> found;
    CDeviceLink::Outcome outcome;
    {
        CProgressReporter progress("search", stderr);
        link->SetPacing(pacing);
        outcome = link->RunSearch(
            static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
            [&](int step, int top) { progress.Update(step, top); }, found);
    }
    link->Close();
    if (outcome == CDeviceLink::Outcome::Interrupted)
        return CSay::Line("search", "interrupted; port closed", kExitInterrupted);
    if (outcome == CDeviceLink::Outcome::Echoed)
        return Fail("search", CLinkSteps::kEchoText);
    // Only the found IDs go to standard output, one per line, in the order found.
    for (const std::uint8_t id : found)
        std::cout << int{id} << '\n';
    // Kept off standard output, which lists only IDs that answered cleanly enough to be found.
    for (const std::uint8_t id : CDeviceSearch::PossibleDuplicates())
        std::cerr << "dspctl search: ID " << int{id}
                  << ": possible duplicate (damaged or doubled replies: are two processors set to "
                     "this ID?)\n";
    const std::vector<std::string> wrong = CDeviceSearch::WrongReplies();
    for (const std::string& reply : wrong)
        std::cerr << "dspctl search: " << reply << " came back instead of a search answer\n";
    if (!COutput::Flush("search"))
        return kExitRefused;
    // Unexpected replies fail the search even when IDs were found, because the list may lack some.
    if (!wrong.empty())
        return Fail("search", "replies that answer no probe on " + port +
                                  "; the IDs found may be incomplete");
    const std::string range =
        " on " + port + " (IDs " + std::to_string(from) + " to " + std::to_string(to) + ")";
    if (found.empty())
        return Fail("search", "no device answered" + range);
    return Done("search", std::to_string(found.size()) +
                              (found.size() == 1 ? " device answered" : " devices answered") +
                              range);
}

// rc starts as kExitRefused, so a link that fails to open reports refusal; a successful Transfer
// sets it to kExitOk. The connection is queued in the device-to-PC direction, step counts what was
// queued, and step - 1 goes to Transfer. The link comes back closed, with the received names
// copied into its live program.
std::unique_ptr<CDeviceLink> CLineCommands::ReadLive(const std::string& command,
                                                     const Target& target, int& rc) {
    rc = kExitRefused;
    auto link = CLinkSteps::OpenLink(command, target.port, target.id);
    if (!link)
        return nullptr;
    int step = 0;
    CTransferSequence::QueueConnection(link->Command(), link->Live(),
                                       CTransferSequence::Direction::DeviceToPc, {}, step);
    if (rc = CLinkSteps::Transfer(command, target, *link, step - 1); rc != kExitOk)
        return nullptr;
    link->Close();
    // Names are taken from the command's scratch buffer after Close.
    CLinkSteps::KeepReceivedNames(link->Command().GetScratch(), link->Live());
    return link;
}

int CLineCommands::Read(const Target& target, const std::string& output) {
    if (const int rc = CPathCheck::RefuseOutput("read", output); rc != kExitOk)
        return rc;
    int rc = kExitOk;
    // The output path was checked before the port is opened, so an unwritable path costs no
    // transfer.
    const auto link = ReadLive("read", target, rc);
    if (!link)
        return rc;
    if (const FileResult saved = SaveProgramFile(output, link->Live()); !saved)
        return Fail("read", CTextUtil::InFile(output, saved.error));
    return Done("read", CLinkSteps::Where(target) + " saved to " + output);
}

int CLineCommands::Write(const Target& target, const std::string& input) {
    if (const int rc = CPathCheck::RefuseInput("write", input); rc != kExitOk)
        return rc;
    CAudio_Data program;
    if (const FileResult loaded = LoadProgramFile(input, program); !loaded)
        return Fail("write", CTextUtil::InFile(input, loaded.error));
    auto link = CLinkSteps::OpenLink("write", target.port, target.id);
    if (!link)
        return kExitRefused;
    CSendCheck check(link->Command(), target.verify);
    // The link's live program takes the file's contents before the send is queued from it.
    link->Live().CopyFrom(program);
    int step = 0;
    CTransferSequence::QueueSendLive(link->Command(), link->Live(), program.GetName(), step);
    // Journal records the transfer's result even when it failed, then returns that result
    // unchanged.
    if (const int rc = Journal("write", target, CLinkSteps::Transfer("write", target, *link, step - 1), 0,
                               program.GetName(), input);
        rc != kExitOk)
        return rc;
    // Added only after a successful send, so the check compares what went out.
    check.Add(0, program);
    return FinishChecked("write", target, *link, check, input + " sent to " + CLinkSteps::Where(target));
}

int CLineCommands::Backup(const Target& target, const std::string& output) {
    if (const int rc = CPathCheck::RefuseOutput("backup", output); rc != kExitOk)
        return rc;
    auto link = CLinkSteps::OpenLink("backup", target.port, target.id);
    if (!link)
        return kExitRefused;
    // The bank takes its names from the name requests of a connection.
    int step = 0;
    // Name requests in descending order are queued ahead of the recall of every slot; both run as
    // one transfer.
    CTransferSequence::QueueProgramNameRequests(link->Command(), link->Live(), step,
                                                CTransferSequence::NameOrder::Descending);
    CTransferSequence::QueueRecallAll(link->Command(), link->Live(), step);
    if (const int rc = CLinkSteps::Transfer("backup", target, *link, step - 1); rc != kExitOk)
        return rc;
    link->Close();
    // An incomplete bank leaves the output file unwritten.
    if (!link->BankComplete())
        return Fail("backup",
                    CLinkSteps::Where(target) + " did not send every stored program; nothing written");
    // The file is written from ProgramBank(), not from the link.
    if (const FileResult saved = SaveBankFile(output, ProgramBank()); !saved)
        return Fail("backup", CTextUtil::InFile(output, saved.error));
    return Done("backup", "30 programs of " + CLinkSteps::Where(target) + " saved to " + output);
}

int CLineCommands::Slots(const Target& target) {
    auto link = CLinkSteps::OpenLink("slots", target.port, target.id);
    if (!link)
        return kExitRefused;
    int step = 0;
    CTransferSequence::QueueProgramNameRequests(link->Command(), link->Live(), step,
                                                CTransferSequence::NameOrder::Ascending);
    if (const int rc = CLinkSteps::Transfer("slots", target, *link, step - 1, "nothing printed"); rc != kExitOk)
        return rc;
    link->Close();
    // Slots print 1-based: index 0 is slot 1.
    for (std::size_t i = 0; i < link->SlotNames().size(); ++i)
        COutput::Line({std::to_string(i + 1), CTextUtil::NameAsUtf8(link->SlotNames()[i])});
    if (!COutput::Flush("slots"))
        return kExitRefused;
    return Done("slots", "program names of " + CLinkSteps::Where(target));
}

int CLineCommands::Restore(const Target& target, const std::string& input) {
    if (const int rc = CPathCheck::RefuseInput("restore", input); rc != kExitOk)
        return rc;
    auto bank = std::make_unique<ProgramBankArray>();
    if (const FileResult loaded = LoadBankFile(input, *bank); !loaded)
        return Fail("restore", CTextUtil::InFile(input, loaded.error));
    auto link = CLinkSteps::OpenLink("restore", target.port, target.id);
    if (!link)
        return kExitRefused;
    CSendCheck check(link->Command(), target.verify);
    int step = 0;
    // Queues a store of every bank program, passing the link's slot names.
    CTransferSequence::QueueStoreAll(link->Command(), *bank, link->SlotNames(), step);
    if (const int rc = Journal("restore", target, CLinkSteps::Transfer("restore", target, *link, step - 1), 0,
                               "30 programs", input);
        rc != kExitOk)
        return rc;
    // Slot s is checked against bank entry s - 1, for slots 1 to kProgramSlots.
    for (int slot = 1; slot <= kProgramSlots; ++slot)
        check.Add(slot, (*bank)[static_cast<std::size_t>(slot - 1)]);
    return FinishChecked("restore", target, *link, check,
                         "30 programs of " + input + " stored in " + CLinkSteps::Where(target));
}

int CLineCommands::Store(const Target& target, int slot, const std::string& input,
                         const std::string& name) {
    if (const int rc = CPathCheck::RefuseInput("store", input); rc != kExitOk)
        return rc;
    auto program = std::make_unique<CAudio_Data>();
    if (const FileResult loaded = LoadProgramFile(input, *program); !loaded)
        return Fail("store", CTextUtil::InFile(input, loaded.error));
    const std::string programName = name.empty() ? program->GetName() : name;
    std::string error;
    if (!ProgramNameOk(programName, error))
        // The processor counts bytes: a 12-letter name in a script beyond ASCII may not fit.
        return CSay::Line("store",
                          error + " (the program name holds 1 to " +
                              std::to_string(kMaxProgramName) + " bytes; this one has " +
                              std::to_string(programName.size()) + ")",
                          kExitUsage);
    auto link = CLinkSteps::OpenLink("store", target.port, target.id);
    if (!link)
        return kExitRefused;
    CSendCheck check(link->Command(), target.verify);
    link->Live().CopyFrom(*program);
    int step = 0;
    // The name frame is queued ahead of the store sequence, so the slot gets its name in the same
    // transfer.
    link->Command().QueueFrame(link->Live().BuildStoreProgramName(programName, slot));
    CTransferSequence::QueueStoreProgram(link->Command(), link->Live(), slot, step);
    if (const int rc = Journal("store", target, CLinkSteps::Transfer("store", target, *link, step - 1), slot,
                               programName, input);
        rc != kExitOk)
        return rc;
    check.Add(slot, *program);
    return FinishChecked("store", target, *link, check,
                         input + " stored in slot " + std::to_string(slot) + " of " +
                             CLinkSteps::Where(target));
}

int CLineCommands::Recall(const Target& target, int slot, const std::string& output) {
    // Without an output path the recall only changes the live settings, and no path is checked.
    if (!output.empty())
        if (const int rc = CPathCheck::RefuseOutput("recall", output); rc != kExitOk)
            return rc;
    auto link = CLinkSteps::OpenLink("recall", target.port, target.id);
    if (!link)
        return kExitRefused;
    int step = 0;
    link->Command().QueueFrame(link->Live().BuildReadProgramName(slot));
    CTransferSequence::QueueLiveRead(link->Command(), link->Live(), slot, step);
    const int rc = CLinkSteps::Transfer("recall", target, *link, step - 1);
    // The name arrives with the recall; one that failed may have changed the live settings.
    const std::string& slotName = link->SlotNames().at(static_cast<std::size_t>(slot - 1));
    // at() throws for a slot outside the name list; slot 3 reads entry 2. Journal returns rc
    // itself, so a failed transfer exits here with its own code, journaled with an empty program
    // name.
    if (Journal("recall", target, rc, slot, rc == kExitOk ? slotName : std::string()) != kExitOk)
        return rc;
    link->Close();
    CLinkSteps::KeepReceivedNames(link->Command().GetScratch(), link->Live());
    // The live program takes the slot's name before it is saved.
    link->Live().SetName(slotName);
    const std::string recalled = "slot " + std::to_string(slot) + " of " + CLinkSteps::Where(target);
    if (output.empty())
        return Done("recall", recalled + " recalled as the live settings");
    if (const FileResult saved = SaveProgramFile(output, link->Live()); !saved)
        return Fail("recall", CTextUtil::InFile(output, saved.error));
    return Done("recall", recalled + " recalled and saved to " + output);
}

int CLineCommands::Delete(const Target& target, int slot) {
    auto link = CLinkSteps::OpenLink("delete", target.port, target.id);
    if (!link)
        return kExitRefused;
    CTransferSequence::QueueDeleteProgram(link->Command(), link->Live(), slot);
    // The delete is journaled whatever the transfer's result.
    if (const int rc = Journal("delete", target, CLinkSteps::Transfer("delete", target, *link, 0), slot);
        rc != kExitOk)
        return rc;
    return Done("delete", "slot " + std::to_string(slot) + " of " + CLinkSteps::Where(target) + " deleted");
}

int CLineCommands::SetId(const Target& target, int newId) {
    // A change to another ID first checks that no processor answers to it; keeping the same ID
    // skips the probe.
    if (newId != target.id) {
        bool taken = false;
        if (const int rc = IdTaken("set-id", target.port, newId, taken); rc != kExitOk)
            return rc;
        if (taken)
            return Fail("set-id", "another processor on " + target.port +
                                      " already answers to ID " + std::to_string(newId) +
                                      "; device " + std::to_string(target.id) + " left as it was");
    }
    auto link = CLinkSteps::OpenLink("set-id", target.port, target.id);
    if (!link)
        return kExitRefused;
    link->Command().QueueChangeDeviceId(static_cast<std::uint8_t>(newId));
    const int rc = CLinkSteps::Transfer("set-id", target, *link, 0);
    JournalEntry e;
    e.action = "set-id";
    e.oldValue = std::to_string(target.id);
    e.newValue = std::to_string(newId);
    // Recorded before the result is checked, so a failed change still leaves a journal line with
    // the old and new IDs.
    CJournalCommands::Record(CTerminalObserver::Instance(), "set-id", ResolvePort(target.port),
                             target.id, std::move(e), rc);
    if (rc != kExitOk)
        return rc;
    link->Close();
    if (!link->IdConfirmed())
        return Fail("set-id", CLinkSteps::Where(target) + " did not confirm the new ID");
    // The ID reported is read from g_CurrentDeviceId after confirmation, not taken from newId;
    // that value is what gets checked, printed and reported.
    const int confirmed = int{g_CurrentDeviceId};
    if (target.verify) {
        bool answers = false;
        // With verify on, a fresh probe must find the confirmed ID answering.
        if (const int rc = IdTaken("set-id", target.port, confirmed, answers); rc != kExitOk)
            return rc;
        if (!answers)
            return Fail("set-id", CLinkSteps::Where(target) + " confirmed ID " + std::to_string(confirmed) +
                                      " but does not answer to it");
    }
    // The new ID alone goes to standard output.
    std::cout << confirmed << '\n';
    if (!COutput::Flush("set-id"))
        return kExitRefused;
    return Done("set-id", CLinkSteps::Where(target) + " now answers to ID " + std::to_string(confirmed) +
                              (target.verify ? "" : " (not checked: --no-verify)"));
}

int CLineCommands::Meters(const Target& target) {
    auto link = CLinkSteps::OpenLink("meters", target.port, target.id);
    if (!link)
        return kExitRefused;
    // On a terminal each reading overwrites the previous one with a carriage return; otherwise
    // each changed reading is a line of its own.
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    std::string last;
    const auto outcome = link->RunMeters([&](const CAudio_Data& live) {
        std::string line;
        for (int i = 0; i < CAudio_Data::kMeterCount; ++i) {
            // The first four meters are lettered A to D and the rest numbered from 1: i = 4 gives
            // "1", i = 5 gives "2".
            const std::string label =
                i < 4 ? std::string(1, static_cast<char>('A' + i)) : std::to_string(i - 3);
            line += (i ? " " : "") + label + ":" + std::to_string(live.GetMeter(i));
        }
        // A reading equal to the last one printed is skipped.
        if (line == last)
            return;
        last = line;
        if (terminal)
            std::cout << '\r' << line << std::flush;
        else
            std::cout << line << std::endl;
    });
    // Ends the overwritten terminal line.
    if (terminal)
        std::cout << '\n';
    link->Close();
    // Any outcome but Done, an interrupt included, is turned into failure text by LineFailure and
    // refused.
    if (outcome != CDeviceLink::Outcome::Done)
        return Fail("meters", CLinkSteps::LineFailure(outcome, *link, CLinkSteps::Where(target)));
    if (!COutput::Flush("meters"))
        return kExitRefused;
    return Done("meters", "stopped; port closed");
}
