/*
 * Runs the commands that address several processors at once. Each one first turns the --id text
 * into a list of IDs; when the text is all, it searches the line to build that list. It then sends
 * to, reads from or compares the units in that order. Send loads and checks the file, checks the
 * before folder and resolves the IDs, and only then hands the list to CFleetRun under an interrupt
 * guard. It prints one line per unit and a summary counted by state. Verify and Compare read every
 * unit through ReadEach before comparing, so one unreadable unit ends the command with nothing
 * compared.
 */
#include "tools/CFleetCommands.h"
#include "tools/ProgramNameLimit.h"
#include "model/DeviceIds.h"

#include "model/ProgramCompare.h"
#include "model/ProgramFile.h"
#include "tools/CDecimal.h"
#include "tools/CInterruptGuard.h"
#include "tools/CLinkSteps.h"
#include "tools/COutput.h"
#include "tools/CPathCheck.h"
#include "tools/CProgressReporter.h"
#include "tools/CSay.h"
#include "tools/CTerminalObserver.h"
#include "tools/CTextUtil.h"
#include "tools/CUnitIo.h"
#include "tools/ExitCodes.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

namespace {


// Command word that prefixes every message; a value outside the four kinds falls back to send.
const char* KindName(CFleetSend::Kind kind) {
    switch (kind) {
    case CFleetSend::Kind::Write:
        return "write";
    case CFleetSend::Kind::Store:
        return "store";
    case CFleetSend::Kind::Restore:
        return "restore";
    case CFleetSend::Kind::Recall:
        return "recall";
    }
    return "send";
}

std::string Device(int id) {
    return "device " + std::to_string(id);
}

// Reports each unit's phase as a line of the command, such as "device 5: " followed by the phase
// text.
class StderrProgress : public CFleetRun::Progress {
public:
    explicit StderrProgress(std::string command) : m_strCommand(std::move(command)) {}
    void Unit(int id, const char* phase) override {
        CSay::Line(m_strCommand, Device(id) + ": " + phase, kExitOk);
    }

private:
    std::string m_strCommand;
};

// Loads what the command sends; the reason printed on failure.
int LoadInput(const std::string& command, CFleetSend::Kind kind,
              const CFleetCommands::Request& r, CFleetSend& send) {
    // A recall sends only a slot number, so no file is read or checked.
    if (kind == CFleetSend::Kind::Recall)
        return kExitOk;
    if (const int rc = CPathCheck::RefuseInput(command, r.file); rc != kExitOk)
        return rc;
    // A restore takes a whole bank file; every other kind that reaches here takes one program
    // file.
    if (kind == CFleetSend::Kind::Restore) {
        auto bank = std::make_unique<ProgramBankArray>();
        if (const FileResult loaded = LoadBankFile(r.file, *bank); !loaded)
            return CSay::Line(command, CTextUtil::InFile(r.file, loaded.error), kExitRefused);
        send.SetBank(*bank);
        return kExitOk;
    }
    auto program = std::make_unique<CAudio_Data>();
    if (const FileResult loaded = LoadProgramFile(r.file, *program); !loaded)
        return CSay::Line(command, CTextUtil::InFile(r.file, loaded.error), kExitRefused);
    send.SetProgram(*program);
    // Only a store needs a slot and a name. An empty --name falls back to the name held in the
    // program file, and the result must hold 1 to kMaxProgramName bytes, or the command stops with
    // a usage error before any port is opened.
    if (kind == CFleetSend::Kind::Store) {
        const std::string name = r.name.empty() ? program->GetName() : r.name;
        if (name.empty() || name.size() > kMaxProgramName)
            return CSay::Line(command,
                              "the program name holds 1 to " + std::to_string(kMaxProgramName) +
                                  " bytes; this one has " + std::to_string(name.size()),
                              kExitUsage);
        send.SetSlot(r.slot, name);
    }
    return kExitOk;
}

// Folder for the before copies: --before when given, else the file's own folder. So "shows/a.prog"
// gives "shows", and a bare "a.prog" has an empty parent and gives ".".
std::filesystem::path BeforeDir(const CFleetCommands::Request& r) {
    if (!r.beforeDir.empty())
        return r.beforeDir;
    const std::filesystem::path parent = std::filesystem::path(r.file).parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Reads live (slot 0) or one stored slot of each unit, in the order given.
int ReadEach(const std::string& command, const CLineCommands::Target& line,
             const std::vector<int>& ids, int slot,
             std::vector<std::unique_ptr<CAudio_Data>>& programs) {
    // One CUnitIo serves every unit in turn, in the order of ids. The first unit that cannot be
    // read ends the loop with kExitRefused, and both callers then return at once.
    CUnitIo io(line, command, CTerminalObserver::Instance());
    for (const int id : ids) {
        auto program = std::make_unique<CAudio_Data>();
        std::string why;
        // Slot 0 means the live settings; any other slot reads that stored program.
        const bool read =
            slot == 0 ? io.ReadLive(id, *program, why) : io.ReadSlot(id, slot, *program, why);
        if (!read)
            return CSay::Line(command, Device(id) + ": " + why, kExitRefused);
        programs.push_back(std::move(program));
    }
    return kExitOk;
}

} // namespace

// Splits on commas and parses each piece within kMinDeviceId..kMaxDeviceId. "3,5" yields {3,5},
// while "3,3" or a piece that does not parse yields nothing. "all" yields an empty list, which
// Resolve replaces with the IDs a search finds.
std::optional<std::vector<int>> CFleetCommands::ParseIds(const std::string& text) {
    if (text == "all")
        return std::vector<int>{};
    std::vector<int> ids;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last piece comma is npos, and substr clamps the length at the end of the text,
        // so "3,5" gives "5" here on the second pass.
        const auto id = CDecimal::Parse(text.substr(start, comma - start), kMinDeviceId, kMaxDeviceId);
        if (!id || std::find(ids.begin(), ids.end(), *id) != ids.end())
            return std::nullopt;
        ids.push_back(*id);
        if (comma == std::string::npos)
            return ids;
        start = comma + 1;
    }
}

bool CFleetCommands::IsSeveral(const std::string& text) {
    const auto ids = ParseIds(text);
    // The list from "all" is empty yet counts as several, hence the text check beside the size.
    return ids && (text == "all" || ids->size() > 1);
}

std::optional<std::vector<int>> CFleetCommands::Resolve(const std::string& command,
                                                        const CLineCommands::Target& line,
                                                        const std::string& text) {
    auto ids = ParseIds(text);
    if (!ids) {
        CSay::Line(command,
                   "--id \"" + text + "\" is neither all nor a list of IDs " +
                       std::to_string(kMinDeviceId) + ".." + std::to_string(kMaxDeviceId),
                   kExitUsage);
        return std::nullopt;
    }
    // An explicit list is taken as given; no unit is contacted to confirm it.
    if (text != "all")
        return ids;
    // The search sweeps the whole ID range; the link is opened under the lowest ID.
    auto link = CLinkSteps::OpenLink(command, line.port, kMinDeviceId);
    if (!link)
        return std::nullopt;
    std::vector<std::uint8_t> found;
    CDeviceLink::Outcome outcome;
    link->SetPacing(line.pacing);
    {
        // The enclosing braces end the progress reporter before the link is closed and any outcome
        // line is printed.
        CProgressReporter progress(command + " search", stderr);
        outcome = link->RunSearch(
            kMinDeviceId, kMaxDeviceId, [&](int step, int top) { progress.Update(step, top); }, found);
    }
    link->Close();
    if (outcome == CDeviceLink::Outcome::Interrupted) {
        CSay::Line(command, "interrupted; port closed, nothing sent", kExitInterrupted);
        return std::nullopt;
    }
    // A line that echoes what was sent, or one where no unit answers, yields no ID list and is
    // refused.
    if (outcome == CDeviceLink::Outcome::Echoed || found.empty()) {
        CSay::Line(command,
                   outcome == CDeviceLink::Outcome::Echoed
                       ? std::string(CLinkSteps::kEchoText)
                       : "no device answered on " + line.port + "; nothing sent",
                   kExitRefused);
        return std::nullopt;
    }
    // The found IDs replace the empty list from "all", in the order the search returned them, and
    // are printed so the user sees which units follow.
    ids->assign(found.begin(), found.end());
    std::string answered = "the line answers to IDs";
    for (const int id : *ids)
        answered += ' ' + std::to_string(id);
    CSay::Line(command, answered, kExitOk);
    return ids;
}

int CFleetCommands::Send(CFleetSend::Kind kind, const Request& r) {
    const std::string command = KindName(kind);
    // The unit I/O is built before anything else because Send queries it at the end for an
    // interrupt.
    CUnitIo io(r.line, command, CTerminalObserver::Instance());
    // The run is stamped with a compact UTC time, written with no separators and with T and Z
    // around the time part.
    CFleetSend send(io, kind, BeforeDir(r), command, CTextUtil::UtcNow("%Y%m%dT%H%M%SZ"));
    // The file and the name are checked before anything touches the line, so a bad file costs no
    // search.
    if (const int rc = LoadInput(command, kind, r, send); rc != kExitOk)
        return rc;
    // The folder must take the files of what each unit held before the line is opened.
    if (const int rc = CPathCheck::RefuseOutput(command, (BeforeDir(r) / "before").string());
        rc != kExitOk)
        return rc;
    // Only after both checks does "all" start a search.
    const auto ids = Resolve(command, r.line, r.ids);
    if (!ids)
        return kExitRefused;
    StderrProgress progress(command);
    // From here to the end of the function a signal is only noted, so CFleetRun can finish or roll
    // back the unit it is working on.
    const CInterruptGuard guard;
    const auto results = CFleetRun::Run(*ids, send, r.keepGoing, &progress);
    // Counts per state; the map orders the summary by the FleetUnitState enumerators, not by the
    // order in which units were met.
    std::map<FleetUnitState, int> counts;
    for (const FleetUnitResult& u : results) {
        ++counts[u.state];
        if (u.why.empty())
            COutput::Line({std::to_string(u.id), CFleetRun::StateText(u.state)});
        else
            COutput::Line({std::to_string(u.id), CFleetRun::StateText(u.state), u.why});
    }
    if (!COutput::Flush(command))
        return kExitRefused;
    std::string summary;
    for (const auto& [state, n] : counts)
        summary += (summary.empty() ? "" : ", ") + std::to_string(n) + " " +
                   CFleetRun::StateText(state);
    const bool ok = CFleetRun::AllChanged(results);
    std::string where = std::to_string(results.size()) + " devices on " + r.line.port + ": ";
    // Each count() is 0 or 1, so the sum is nonzero when any unit rolled back or failed to roll
    // back. Only then, and only when not every unit changed, is the before folder named, as an
    // absolute normalised path.
    if (!ok && counts.count(FleetUnitState::RolledBack) + counts.count(FleetUnitState::RollbackFailed))
        summary += "; what each held before is in " +
                   std::filesystem::absolute(BeforeDir(r)).lexically_normal().string();
    // An interrupt seen by the unit I/O overrides the summary's outcome with kExitInterrupted.
    if (io.Interrupted())
        return CSay::Line(command, where + summary + "; interrupted", kExitInterrupted);
    // AllChanged decides both the closing phrase and the exit code.
    return CSay::Line(command, where + summary + (ok ? "; each holds what was sent" : ""),
                      ok ? kExitOk : kExitRefused);
}

int CFleetCommands::Verify(const Request& r) {
    const std::string command = "verify";
    if (const int rc = CPathCheck::RefuseInput(command, r.file); rc != kExitOk)
        return rc;
    auto expected = std::make_unique<CAudio_Data>();
    if (const FileResult loaded = LoadProgramFile(r.file, *expected); !loaded)
        return CSay::Line(command, CTextUtil::InFile(r.file, loaded.error), kExitRefused);
    const auto ids = Resolve(command, r.line, r.ids);
    if (!ids)
        return kExitRefused;
    std::vector<std::unique_ptr<CAudio_Data>> programs;
    if (const int rc = ReadEach(command, r.line, *ids, r.slot, programs); rc != kExitOk)
        return rc;
    // Counts devices, not settings: a unit with three differences adds one.
    int differing = 0;
    for (std::size_t i = 0; i < ids->size(); ++i) {
        // The file's program is the first argument, so d.console holds the file's value and
        // d.processor the unit's.
        const auto diffs = ProgramCompare::Compare(*expected, *programs[i], r.slot);
        for (const SettingDifference& d : diffs)
            COutput::Line({Device((*ids)[i]), ProgramCompare::ChannelText(d.slot, d.channel) +
                                                  ' ' + d.setting + ": file " + d.console +
                                                  ", processor holds " + d.processor});
        differing += diffs.empty() ? 0 : 1;
    }
    if (!COutput::Flush(command))
        return kExitRefused;
    // Slot 0 is named as the live settings in both closing lines.
    const std::string what = r.slot == 0 ? "live settings" : "slot " + std::to_string(r.slot);
    if (differing != 0)
        return CSay::Line(command,
                          std::to_string(differing) + " of " + std::to_string(ids->size()) +
                              " devices hold " + what + " other than " + r.file,
                          kExitRefused);
    return CSay::Line(command,
                      "all " + std::to_string(ids->size()) + " devices hold " + r.file + " as " +
                          what,
                      kExitOk);
}

int CFleetCommands::Compare(const Request& r, bool json) {
    const std::string command = "compare";
    const auto ids = Resolve(command, r.line, r.ids);
    if (!ids)
        return kExitRefused;
    // Checked after Resolve, so a search for all that finds a single unit is a usage error too.
    if (ids->size() < 2)
        return CSay::Line(command, "compare needs at least two devices", kExitUsage);
    std::vector<std::unique_ptr<CAudio_Data>> programs;
    if (const int rc = ReadEach(command, r.line, *ids, r.slot, programs); rc != kExitOk)
        return rc;
    // Every setting that differs anywhere, in the order met, with each unit's value.
    std::vector<std::pair<std::string, std::string>> keys; // channel, setting
    std::map<std::pair<std::string, std::string>, std::map<int, std::string>> values;
    // Each unit from the second on is compared with the first. The first unit's value comes from
    // the console side and the other's from the processor side. In the loop that follows, units
    // that matched the first on a setting inherit its value. Example: with IDs 3,5,7 where only 5
    // differs from 3 on a gain, the entry holds 3 and 5 from the compare, and 7 then gets 3's
    // value.
    for (std::size_t i = 1; i < ids->size(); ++i)
        for (const SettingDifference& d : ProgramCompare::Compare(*programs[0], *programs[i], r.slot)) {
            const auto key = std::make_pair(ProgramCompare::ChannelText(d.slot, d.channel), d.setting);
            // keys keeps the order in which settings were first met, for output. values is keyed
            // by channel and setting, so a setting that differs in several units is listed once.
            if (!values.count(key))
                keys.push_back(key);
            values[key][(*ids)[0]] = d.console;
            values[key][(*ids)[i]] = d.processor;
        }
    // A unit that matched the first on a setting holds the first one's value.
    for (auto& [key, byId] : values)
        for (const int id : *ids)
            if (!byId.count(id))
                byId[id] = byId[(*ids)[0]];
    // JSON gives identical plus one object per differing setting, with each unit's value keyed by
    // its ID as text. Plain output prints identical alone, or one line per setting.
    if (json) {
        nlohmann::json out = {{"identical", keys.empty()}, {"differences", nlohmann::json::array()}};
        for (const auto& key : keys) {
            nlohmann::json byId = nlohmann::json::object();
            for (const int id : *ids)
                byId[std::to_string(id)] = values[key][id];
            out["differences"].push_back(
                {{"channel", key.first}, {"setting", key.second}, {"values", byId}});
        }
        std::cout << out.dump(2) << '\n';
    } else if (keys.empty()) {
        std::cout << "identical\n";
    } else {
        for (const auto& key : keys) {
            std::string line = key.first + ' ' + key.second + ':';
            for (const int id : *ids)
                line += (id == (*ids)[0] ? " " : ", ") + Device(id) + ' ' + values[key][id];
            COutput::Line({line});
        }
    }
    if (!COutput::Flush(command))
        return kExitRefused;
    const std::string devices = std::to_string(ids->size()) + " devices on " + r.line.port;
    if (keys.empty())
        return CSay::Line(command, devices + " are identical", kExitOk);
    // Differences end with kDiffFound, an exit code of its own, distinct from the kExitRefused
    // returned for failures.
    return CSay::Line(command,
                      devices + " differ in " + std::to_string(keys.size()) +
                          (keys.size() == 1 ? " setting" : " settings"),
                      kDiffFound);
}
