/*
 * Builds dspctl's command line with CLI11 and runs the chosen command. Each subcommand's options
 * write into local variables of Run. Its callback, which CLI11 calls after parsing, only stores a
 * closure in action; Run calls that closure once parsing succeeded and returns its exit code.
 * Several subcommands share the same locals (target, file, file2, slot, json, fleet), which works
 * because exactly one subcommand is allowed per call. Parse errors give kExitUsage, help gives
 * kExitOk, and an exception thrown by a command gives kExitRefused with its message on standard
 * error.
 */
#include "tools/CDspctl.h"

#include "comm/CDeviceSearch.h"
#include "comm/CPaceClock.h"
#include "comm/CPacer.h"
#include "comm/Serial/SerialTrace.h"
#include "engine/CDecimal.h"
#include "engine/CTextUtil.h"
#include "model/DeviceIds.h"
#include "tools/CFileCommands.h"
#include "tools/CFleetCommands.h"
#include "tools/CJournalCommands.h"
#include "tools/CLineCommands.h"
#include "tools/CMeasureCommands.h"
#include "tools/CSay.h"
#include "tools/CSealCommands.h"
#include "tools/CSystemCommand.h"
#include "tools/ExitCodes.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <iostream>

namespace {

// Slot bounds for the 30 stored programs, used by every --slot option.
constexpr int kMinSlot = 1;
constexpr int kMaxSlot = 30;

// A whole number in decimal digits only: "010" is ten, never eight; "0x10", "1e3", " 5" and
// "-1" are bad usage.
CLI::Validator Decimal(int min, int max) {
    // For example "1..250" for device IDs. It appears both in the error text and in the option's
    // type name in the help.
    const std::string range = std::to_string(min) + ".." + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& value) -> std::string {
            // Returns no value when the text is not plain decimal digits or lies outside min..max.
            const auto n = CDecimal::Parse(value, min, max);
            if (!n)
                return "\"" + value + "\" is not a decimal number from " + range;
            // The checked number is written back in plain form, so the option's own conversion
            // reads exactly this value. For example "010" reaches the int as "10".
            value = std::to_string(*n);
            // An empty string tells CLI11 the value is accepted.
            return {};
        },
        "DECIMAL in " + range);
}

CLI::Option* AddNumber(CLI::App* sub, const std::string& name, int& target, int min, int max,
                       const std::string& help) {
    // Attached with transform rather than check, because the validator rewrites the value and a
    // check's changes to the string would be discarded.
    return sub->add_option(name, target, help)->transform(Decimal(min, max));
}

void AddPacing(CLI::App* sub, LinePacing& pacing, const std::string& help) {
    // The IsMember check limits the text to the two pacing names, so ParseLinePacing has a result
    // to dereference here.
    sub->add_option_function<std::string>(
           "--pacing", [&pacing](const std::string& value) { pacing = *ParseLinePacing(value); },
           help)
        ->check(CLI::IsMember({std::string(LinePacingName(LinePacing::Standard)),
                               std::string(LinePacingName(LinePacing::Fast))}));
}

void AddTransferPacing(CLI::App* sub, CLineCommands::Target& t) {
    AddPacing(sub, t.pacing,
              "line pacing: standard (a frame every " + std::to_string(CPacer::kPeriodMs) +
                  " ms, the default) or fast (the next frame " +
                  std::to_string(CPaceClock::kFastGapMs) + " ms after the reply to the last one; " +
                  std::to_string(CPacer::kPeriodMs) + " ms without one still counts as silence)");
}

// ids: the command also takes several IDs ("3,5,7") or all of the line's ("all").
void AddTarget(CLI::App* sub, CLineCommands::Target& t, std::string* ids = nullptr) {
    // Every command on a processor needs a port, whether it takes one ID or several.
    sub->add_option("--port,-p", t.port,
                    "serial port: a path such as /dev/ttyUSB0, or a listed name")
        ->required();
    // With no ids string, --id is one checked decimal stored in t.id. Otherwise the raw text goes
    // to *ids and is parsed again when the command runs.
    if (ids == nullptr) {
        AddNumber(sub, "--id,-i", t.id, kMinDeviceId, kMaxDeviceId, "device ID of the processor (1..250)")
            ->required();
    } else {
        sub->add_option("--id,-i", *ids,
                        "device ID of the processor (1..250), several separated by commas "
                        "(3,5,7), or all: every ID the line answers to")
            ->required()
            ->check(CLI::Validator(
                [](std::string& value) -> std::string {
                    // Accepted text is left unchanged, since the fleet code parses the same string
                    // again.
                    if (CFleetCommands::ParseIds(value))
                        return {};
                    const std::string range =
                        std::to_string(kMinDeviceId) + ".." + std::to_string(kMaxDeviceId);
                    // Without a comma the user meant one ID, so the message uses the single-number
                    // wording.
                    if (value.find(',') == std::string::npos)
                        return "\"" + value + "\" is not a decimal number from " + range;
                    return "\"" + value + "\" is neither all nor decimal IDs from " + range +
                           " separated by commas, none twice";
                },
                "ID[,ID...]|all"));
    }
    AddTransferPacing(sub, t);
}

void AddNoVerify(CLI::App* sub, CLineCommands::Target& t) {
    // The flag can only turn verify off; the default comes from Target.
    sub->add_flag_callback(
        "--no-verify", [&t] { t.verify = false; },
        "do not read back what was sent (by default the command reads it back and fails when "
        "the processor holds something else)");
}

void AddFleet(CLI::App* sub, CFleetCommands::Request& r) {
    sub->add_flag("--keep-going", r.keepGoing,
                  "several IDs: when a unit fails, leave the units already changed as they are "
                  "(by default every unit changed is put back)");
    sub->add_option("--before", r.beforeDir,
                    "several IDs: folder for what each unit held before (default: beside the "
                    "input file)");
}

void AddSlot(CLI::App* sub, int& slot) {
    AddNumber(sub, "--slot,-s", slot, kMinSlot, kMaxSlot, "program slot (1..30)")->required();
}

} // namespace

int CDspctl::Run(int argc, char** argv, CReportCommand::Writer report) {
    CLI::App app{"dspctl: the loudspeaker processor console's companion for scripts, backups and "
                 "machines without a display.\nExit codes: 0 done, 1 the processor or a file "
                 "refused (diff: the programs differ), 2 bad usage, 130 interrupted. Numbers are "
                 "decimal. Every command ends with one line on standard error that says how it "
                 "went."};
    // Exactly one subcommand per call. This is also what lets the subcommands share the same
    // locals.
    app.require_subcommand(1);
    // The reason is the closing line, as every command ends with one that says how it went.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        // The error text is passed through Printable before it is shown.
        return "dspctl: " + CTextUtil::Printable(e.what()) + " (see dspctl --help)\n";
    });
    // Stays empty if no subcommand callback ran, which ends the run with kExitUsage below.
    std::function<int()> action;

    bool json = false;
    auto* ports = app.add_subcommand("ports", "list the serial ports, simulators included");
    ports->add_flag("--json", json, "print JSON");
    ports->callback([&] { action = [&] { return CLineCommands::Ports(json); }; });

    std::string port;
    // Without --from and --to, a search probes the whole device ID range.
    int from = kMinDeviceId, to = kMaxDeviceId;
    auto* search = app.add_subcommand("search", "probe the line for device IDs that answer");
    search->add_option("--port,-p", port, "serial port")->required();
    AddNumber(search, "--from", from, kMinDeviceId, kMaxDeviceId, "first ID to probe");
    AddNumber(search, "--to", to, kMinDeviceId, kMaxDeviceId, "last ID to probe");
    LinePacing searchPacing = LinePacing::Standard;
    // This pacing belongs to the search alone, separate from the pacing in target.
    AddPacing(search, searchPacing,
              "line pacing: standard (four " + std::to_string(CDeviceSearch::kPeriodMs) +
                  " ms ticks for each ID, the default) or fast (a silent ID is given up " +
                  std::to_string(CDeviceSearch::kFastWaitMs) +
                  " ms after its probe: probe and answer at 9600 baud and a margin)");
    search->callback(
        [&] { action = [&] { return CLineCommands::Search(port, from, to, searchPacing); }; });

    // Shared by every subcommand below. Only the chosen subcommand's options are filled, and only
    // its closure reads them.
    CLineCommands::Target target;
    std::string file, file2, name, channel;
    int slot = 0, newId = 0;
    CFleetCommands::Request fleet;
    // One ID keeps the single-unit command; several go through the fleet run.
    const auto oneOrSeveral = [&](const char* command, CFleetSend::Kind kind,
                                  std::function<int()> one) {
        // command, kind and one are copied into the closure because they are parameters of this
        // lambda and end when the callback returns. The shared locals are read by reference when
        // the action runs.
        action = [&, command, kind, one] {
            if (!CFleetCommands::IsSeveral(fleet.ids)) {
                // The --id check already accepted this text, so ParseIds yields at least one ID
                // here.
                target.id = CFleetCommands::ParseIds(fleet.ids)->front();
                return one();
            }
            // With several IDs, recall's -o has no single device to write from, so the run stops
            // as bad usage.
            if (kind == CFleetSend::Kind::Recall && !file.empty())
                return CSay::Line(command, "-o is for one device", kExitUsage);
            // The fleet run needs the read-back to restore a failed unit, so several IDs with
            // --no-verify are refused before anything is sent.
            if (!target.verify)
                return CSay::Line(command,
                                  "several devices are always read back, so that a failed one "
                                  "can be put back; --no-verify is for one device",
                                  kExitUsage);
            // Copies the parsed line settings, file, slot and name into the fleet request at run
            // time, after parsing has filled them.
            fleet.line = target;
            fleet.file = file;
            fleet.slot = slot;
            fleet.name = name;
            return CFleetCommands::Send(kind, fleet);
        };
    };

    auto* read = app.add_subcommand("read", "read the processor's live settings into a .dia file");
    AddTarget(read, target);
    read->add_option("-o,--output", file, "program file to write (.dia)")->required();
    read->callback([&] { action = [&] { return CLineCommands::Read(target, file); }; });

    auto* write =
        app.add_subcommand("write", "send a .dia file to the processor as its live settings");
    // write, restore, store and recall take several IDs; read, backup, slots, delete, set-id and
    // meters take exactly one.
    AddTarget(write, target, &fleet.ids);
    AddNoVerify(write, target);
    AddFleet(write, fleet);
    write->add_option("file", file, "program file (.dia)")->required();
    write->callback([&] {
        oneOrSeveral("write", CFleetSend::Kind::Write,
                     [&] { return CLineCommands::Write(target, file); });
    });

    auto* backup = app.add_subcommand("backup", "read all 30 stored programs into a .dat file");
    AddTarget(backup, target);
    backup->add_option("-o,--output", file, "bank file to write (.dat)")->required();
    backup->callback([&] { action = [&] { return CLineCommands::Backup(target, file); }; });

    auto* slots = app.add_subcommand(
        "slots", "print the names of the 30 stored programs (slot, tab, name), nothing else read");
    AddTarget(slots, target);
    slots->callback([&] { action = [&] { return CLineCommands::Slots(target); }; });

    auto* restore = app.add_subcommand("restore", "store all 30 programs of a .dat file");
    AddTarget(restore, target, &fleet.ids);
    AddNoVerify(restore, target);
    AddFleet(restore, fleet);
    restore->add_option("file", file, "bank file (.dat)")->required();
    restore->callback([&] {
        oneOrSeveral("restore", CFleetSend::Kind::Restore,
                     [&] { return CLineCommands::Restore(target, file); });
    });

    auto* store = app.add_subcommand("store", "store a .dia file into one program slot");
    AddTarget(store, target, &fleet.ids);
    AddSlot(store, slot);
    AddNoVerify(store, target);
    AddFleet(store, fleet);
    store->add_option("--name,-n", name, "program name, 1 to 12 bytes (default: the file's)");
    store->add_option("file", file, "program file (.dia)")->required();
    store->callback([&] {
        oneOrSeveral("store", CFleetSend::Kind::Store,
                     [&] { return CLineCommands::Store(target, slot, file, name); });
    });

    auto* recall = app.add_subcommand("recall", "recall one program slot as the live settings");
    AddTarget(recall, target, &fleet.ids);
    AddSlot(recall, slot);
    AddFleet(recall, fleet);
    recall->add_option("-o,--output", file,
                       "also write the recalled program to this .dia file (one device only)");
    recall->callback([&] {
        oneOrSeveral("recall", CFleetSend::Kind::Recall,
                     [&] { return CLineCommands::Recall(target, slot, file); });
    });

    auto* verify = app.add_subcommand(
        "verify", "read each device's live settings (or a stored slot) and compare with a file");
    AddTarget(verify, target, &fleet.ids);
    // verify writes --slot and the file straight into the fleet request instead of the shared slot
    // and file.
    AddNumber(verify, "--slot,-s", fleet.slot, kMinSlot, kMaxSlot,
              "compare this stored program (1..30) instead of the live settings");
    verify->add_option("file", fleet.file, "program file (.dia)")->required();
    verify->callback([&] {
        // verify and compare always go through the fleet code, even for one ID.
        action = [&] {
            fleet.line = target;
            return CFleetCommands::Verify(fleet);
        };
    });

    auto* compare = app.add_subcommand(
        "compare", "read several devices and print, setting by setting, where they differ");
    AddTarget(compare, target, &fleet.ids);
    AddNumber(compare, "--slot,-s", fleet.slot, kMinSlot, kMaxSlot,
              "compare this stored program (1..30) instead of the live settings");
    compare->add_flag("--json", json, "print JSON");
    compare->callback([&] {
        action = [&] {
            fleet.line = target;
            return CFleetCommands::Compare(fleet, json);
        };
    });

    auto* seal = app.add_subcommand(
        "seal", "read every device's live and 30 stored programs into a seal file with checksums");
    AddTarget(seal, target, &fleet.ids);
    seal->add_option("-o,--output", file, "seal file to write")->required();
    seal->callback([&] {
        // seal passes the ID text unparsed, together with the line settings.
        action = [&] { return CSealCommands::Seal(target, fleet.ids, file); };
    });

    auto* check = app.add_subcommand(
        "check", "read the sealed devices again: exit 0 unchanged, 1 with every difference, 2 "
                 "when the seal file itself is damaged");
    // check has no --id option; it takes only the port, the pacing and the seal file.
    check->add_option("--port,-p", target.port, "serial port")->required();
    AddTransferPacing(check, target);
    check->add_option("seal", file, "seal file")->required();
    check->callback([&] { action = [&] { return CSealCommands::Check(target, file); }; });

    auto* del = app.add_subcommand("delete", "delete the name of one stored program");
    AddTarget(del, target);
    AddSlot(del, slot);
    del->callback([&] { action = [&] { return CLineCommands::Delete(target, slot); }; });

    auto* setId = app.add_subcommand("set-id", "give the processor a new device ID");
    AddTarget(setId, target);
    // The new ID is a positional argument with the same decimal check as --id.
    AddNumber(setId, "new", newId, kMinDeviceId, kMaxDeviceId, "the new device ID (1..250)")->required();
    AddNoVerify(setId, target);
    setId->callback([&] { action = [&] { return CLineCommands::SetId(target, newId); }; });

    auto* meters = app.add_subcommand("meters", "show the 12 level meters until Ctrl+C");
    AddTarget(meters, target);
    meters->callback([&] { action = [&] { return CLineCommands::Meters(target); }; });

    auto* show = app.add_subcommand("show", "print every setting of a .dia or .dat file");
    show->add_option("file", file, "program file (.dia or .dat)")->required();
    show->add_flag("--json", json, "print JSON");
    show->callback([&] { action = [&] { return CFileCommands::Show(file, json); }; });

    auto* reportCmd = app.add_subcommand(
        "report", "write the commissioning report (PDF) of a .dia file or of a processor");
    reportCmd->add_option("file", file, "program file (.dia); or give --port and --id");
    auto* reportPort = reportCmd->add_option("--port,-p", target.port,
                                             "serial port of the processor to read instead");
    AddNumber(reportCmd, "--id,-i", target.id, kMinDeviceId, kMaxDeviceId,
              "device ID of the processor (1..250)")
        ->needs(reportPort);
    reportCmd->add_option("-o,--output", file2, "report file to write (.pdf)")->required();
    AddTransferPacing(reportCmd, target);
    reportCmd->callback([&] {
        action = [&] {
            // Equal emptiness means both a file and a port were given, or neither. Exactly one
            // source must be named.
            if (file.empty() == target.port.empty())
                return CSay::Line("report", "give either a program file or --port and --id",
                                  kExitUsage);
            return file.empty() ? CReportCommand::FromDevice(target, file2, report)
                                : CReportCommand::FromFile(file, file2, report);
        };
    });

    // system keeps its own target and input locals, and its request is filled only when the action
    // runs.
    CSystemCommand::Request system;
    CLineCommands::Target systemTarget;
    std::string systemInput;
    auto* systemCmd = app.add_subcommand(
        "system", "the junctions of the outputs each input feeds: crossover point, sum, dip and "
                  "bump, and the polarity and delay that make the sum flattest; --json adds the "
                  "sum curve");
    systemCmd->add_option("file", system.file, "program file (.dia)");
    auto* systemPort = systemCmd->add_option(
        "--port,-p", systemTarget.port, "serial port: read the processor's live settings");
    AddNumber(systemCmd, "--id,-i", systemTarget.id, kMinDeviceId, kMaxDeviceId,
              "device ID of the processor (1..250)")
        ->needs(systemPort);
    // Together with the needs on --id above, --port and --id each require the other.
    systemPort->needs(systemCmd->get_option("--id"));
    AddTransferPacing(systemCmd, systemTarget);
    systemCmd->add_option("--input", systemInput, "only this input (A..D)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // The text is only checked here; it is parsed again into system.input when the
                // command runs.
                return CSystemCommand::ParseInput(value) ? std::string{}
                                                         : "\"" + value + "\" is not an input A..D";
            },
            "A..D"));
    systemCmd->add_flag("--json", system.json, "print JSON, with the sum curve");
    systemCmd->callback([&] {
        action = [&] {
            // A port switches the request to reading the live settings. Otherwise system.file is
            // the source.
            if (!systemTarget.port.empty())
                system.live = systemTarget;
            if (!systemInput.empty())
                system.input = CSystemCommand::ParseInput(systemInput);
            return CSystemCommand::Run(system);
        };
    });

    auto* diff = app.add_subcommand("diff", "print the settings that differ, channel by channel");
    diff->add_option("a", file, "first file")->required();
    diff->add_option("b", file2, "second file")->required();
    diff->add_flag("--json", json, "print JSON");
    diff->callback([&] { action = [&] { return CFileCommands::Diff(file, file2, json); }; });

    auto* eq = app.add_subcommand("eq", "equaliser bands of one channel as filter text");
    // eq needs one of its own subcommands: export, import, fit or predict.
    eq->require_subcommand(1);
    const std::string channelHelp = "channel: in1..in4 (or inA..inD), out1..out8";
    auto* eqExport = eq->add_subcommand("export", "print the bands as filter lines");
    eqExport->add_option("file", file, "program file (.dia)")->required();
    eqExport->add_option("--channel,-c", channel, channelHelp)->required();
    eqExport->callback([&] { action = [&] { return CFileCommands::EqExport(file, channel); }; });
    auto* eqImport = eq->add_subcommand("import", "set the bands from filter lines, nearest codes");
    std::string text;
    eqImport->add_option("file", file, "program file (.dia), rewritten")->required();
    eqImport->add_option("--channel,-c", channel, channelHelp)->required();
    // The text argument may be "-", which reads the filter lines from standard input.
    eqImport->add_option("text", text, "file of filter lines, - for standard input")->required();
    eqImport->callback(
        [&] { action = [&] { return CFileCommands::EqImport(file, channel, text); }; });

    CMeasureCommands::Request measure;
    // Adds the options that fit and predict share. Both write into the same measure request.
    const auto addMeasurement = [&](CLI::App* sub) {
        sub->add_option("--channel,-c", measure.channel, "output: out1..out8")->required();
        sub->add_option("--measurement,-m", measure.measurements,
                        "measurement text or FRD file (frequency, dB, optional phase; '*' lines "
                        "are comments); given several times, the files are power averaged")
            ->required()
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        // The range check allows anything from 0 to 24. The fit itself refuses other values such
        // as 5 with a usage exit, as its refusal table shows.
        AddNumber(sub, "--smooth", measure.smooth, 0, 24,
                  "fractional-octave smoothing 1/N: 3, 6, 12 or 24 (the default), 0 for none");
        sub->add_flag("--decimal-comma", measure.decimalComma,
                      "read 1000,5 as 1000.5 (then only tabs, spaces and semicolons separate)");
    };
    auto* eqFit = eq->add_subcommand(
        "fit", "fit an output's free bands to a measurement on the processor's own steps, print "
               "the report and rewrite the file");
    eqFit->add_option("file", measure.file, "program file (.dia), rewritten")->required();
    addMeasurement(eqFit);
    eqFit->add_option("--target,-t", measure.target,
                      "flat (the default), tilt:DB_PER_DECADE (tilt:-1, level at 1 kHz) or a file "
                      "of frequency and dB points");
    AddNumber(eqFit, "--bands", measure.bands, 1, 6, "most bands to set (1..6, default 6)");
    eqFit->add_option("--range", measure.range,
                      "LO-HI in Hz (default: where the crossover is no more than 1 dB down, within "
                      "20-20000)");
    eqFit->add_flag("--replace", measure.replace,
                    "refit the bands already in use too (by default only free bands are set)");
    // Only the range is checked here; --min-q is not compared against --max-q.
    eqFit->add_option("--max-boost", measure.maxBoostDb, "largest boost in dB (default 6)")
        ->check(CLI::Range(0.0, 20.0));
    eqFit->add_option("--max-cut", measure.maxCutDb, "deepest cut in dB (default 20)")
        ->check(CLI::Range(0.0, 20.0));
    eqFit->add_option("--min-q", measure.minQ, "smallest Q value (0.05..3.00, default 0.05)")
        ->check(CLI::Range(0.05, 3.0));
    eqFit->add_option("--max-q", measure.maxQ, "largest Q value (0.05..3.00, default 3.00)")
        ->check(CLI::Range(0.05, 3.0));
    eqFit->add_flag("--json", measure.json, "print the report as JSON");
    eqFit->callback([&] { action = [&] { return CMeasureCommands::Fit(measure); }; });
    auto* eqPredict = eq->add_subcommand(
        "predict", "write an output's predicted response (the measurement through the output's "
                   "equaliser, crossover and gain) as an FRD file");
    eqPredict->add_option("file", measure.file, "program file (.dia)")->required();
    addMeasurement(eqPredict);
    eqPredict->add_option("-o,--output", measure.output, "FRD file to write")->required();
    eqPredict->callback([&] { action = [&] { return CMeasureCommands::Predict(measure); }; });

    std::string since;
    std::optional<int> journalId;
    auto* journal = app.add_subcommand(
        "journal", "print the journal of changes sent to processors (console and dspctl), oldest "
                   "first");
    journal->add_option("--since", since,
                        "only changes from this UTC time on: 2026-12-13, 2026-12-13T16:45 or "
                        "2026-12-13T16:45:30");
    // journalId stays empty unless --id is given, and then the journal is filtered to that device.
    journal->add_option_function<int>(
               "--id,-i", [&journalId](int id) { journalId = id; },
               "only changes sent to this device ID (1..250)")
        ->transform(Decimal(kMinDeviceId, kMaxDeviceId));
    journal->add_flag("--json", json, "print the journal's JSON lines as they are stored");
    journal->callback(
        [&] { action = [&] { return CJournalCommands::Print(since, journalId, json); }; });

    // The serial layer's diagnostics name its internals; each command says what failed itself.
    SetSerialTraceSink([](std::string_view) {});
    // A first word not starting with '-' is looked up before parsing. An unknown name then gets
    // its own one-line message and kExitUsage.
    if (argc > 1 && argv[1][0] != '-') {
        try {
            // get_subcommand throws OptionNotFound for a name that was never added.
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            std::cerr << "dspctl: unknown subcommand \"" << CTextUtil::Printable(argv[1])
                      << "\"; see dspctl --help\n";
            return kExitUsage;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the failure message and returns 0 for a help request, which
        // becomes kExitOk.
        const int rc = app.exit(e);
        return rc == 0 ? kExitOk : kExitUsage;
    }
    try {
        // No action means no subcommand callback ran, which counts as bad usage.
        return action ? action() : kExitUsage;
    } catch (const std::exception& e) {
        // Any exception from a command becomes one printable line on standard error and exit code
        // kExitRefused.
        std::cerr << "dspctl: " << CTextUtil::Printable(e.what()) << '\n';
        return kExitRefused;
    }
}
