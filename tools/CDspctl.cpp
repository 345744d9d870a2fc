#include "tools/CDspctl.h"

#include "tools/CFileCommands.h"
#include "tools/CLineCommands.h"
#include "tools/ExitCodes.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>

namespace {

constexpr int kMinId = 1;
constexpr int kMaxId = 250;
constexpr int kMinSlot = 1;
constexpr int kMaxSlot = 30;

void AddTarget(CLI::App* sub, CLineCommands::Target& t) {
    sub->add_option("--port,-p", t.port,
                    "serial port: a path such as /dev/ttyUSB0, or a listed name")
        ->required();
    sub->add_option("--id,-i", t.id, "device ID of the processor (1..250)")
        ->required()
        ->check(CLI::Range(kMinId, kMaxId));
}

} // namespace

int CDspctl::Run(int argc, char** argv) {
    CLI::App app{"dspctl: the loudspeaker processor console's companion for scripts, backups and "
                 "machines without a display.\nExit codes: 0 done, 1 the processor or a file "
                 "refused, 2 bad usage, 130 interrupted."};
    app.require_subcommand(1);
    std::function<int()> action;

    bool json = false;
    auto* ports = app.add_subcommand("ports", "list the serial ports, simulators included");
    ports->add_flag("--json", json, "print JSON");
    ports->callback([&] { action = [&] { return CLineCommands::Ports(json); }; });

    std::string port;
    int from = kMinId, to = kMaxId;
    auto* search = app.add_subcommand("search", "probe the line for device IDs that answer");
    search->add_option("--port,-p", port, "serial port")->required();
    search->add_option("--from", from, "first ID to probe")->check(CLI::Range(kMinId, kMaxId));
    search->add_option("--to", to, "last ID to probe")->check(CLI::Range(kMinId, kMaxId));
    search->callback([&] { action = [&] { return CLineCommands::Search(port, from, to); }; });

    CLineCommands::Target target;
    std::string file, file2, name, channel;
    int slot = 0, newId = 0;

    auto* read = app.add_subcommand("read", "read the processor's live settings into a .dia file");
    AddTarget(read, target);
    read->add_option("-o,--output", file, "program file to write (.dia)")->required();
    read->callback([&] { action = [&] { return CLineCommands::Read(target, file); }; });

    auto* write =
        app.add_subcommand("write", "send a .dia file to the processor as its live settings");
    AddTarget(write, target);
    write->add_option("file", file, "program file (.dia)")->required()->check(CLI::ExistingFile);
    write->callback([&] { action = [&] { return CLineCommands::Write(target, file); }; });

    auto* backup = app.add_subcommand("backup", "read all 30 stored programs into a .dat file");
    AddTarget(backup, target);
    backup->add_option("-o,--output", file, "bank file to write (.dat)")->required();
    backup->callback([&] { action = [&] { return CLineCommands::Backup(target, file); }; });

    auto* restore = app.add_subcommand("restore", "store all 30 programs of a .dat file");
    AddTarget(restore, target);
    restore->add_option("file", file, "bank file (.dat)")->required()->check(CLI::ExistingFile);
    restore->callback([&] { action = [&] { return CLineCommands::Restore(target, file); }; });

    auto* store = app.add_subcommand("store", "store a .dia file into one program slot");
    AddTarget(store, target);
    store->add_option("--slot,-s", slot, "program slot (1..30)")
        ->required()
        ->check(CLI::Range(kMinSlot, kMaxSlot));
    store->add_option("--name,-n", name, "program name, 1 to 12 bytes (default: the file's)");
    store->add_option("file", file, "program file (.dia)")->required()->check(CLI::ExistingFile);
    store->callback(
        [&] { action = [&] { return CLineCommands::Store(target, slot, file, name); }; });

    auto* recall = app.add_subcommand("recall", "recall one program slot as the live settings");
    AddTarget(recall, target);
    recall->add_option("--slot,-s", slot, "program slot (1..30)")
        ->required()
        ->check(CLI::Range(kMinSlot, kMaxSlot));
    recall->add_option("-o,--output", file, "also write the recalled program to this .dia file");
    recall->callback([&] { action = [&] { return CLineCommands::Recall(target, slot, file); }; });

    auto* del = app.add_subcommand("delete", "delete the name of one stored program");
    AddTarget(del, target);
    del->add_option("--slot,-s", slot, "program slot (1..30)")
        ->required()
        ->check(CLI::Range(kMinSlot, kMaxSlot));
    del->callback([&] { action = [&] { return CLineCommands::Delete(target, slot); }; });

    auto* setId = app.add_subcommand("set-id", "give the processor a new device ID");
    AddTarget(setId, target);
    setId->add_option("new", newId, "the new device ID (1..250)")
        ->required()
        ->check(CLI::Range(kMinId, kMaxId));
    setId->callback([&] { action = [&] { return CLineCommands::SetId(target, newId); }; });

    auto* meters = app.add_subcommand("meters", "show the 12 level meters until Ctrl+C");
    AddTarget(meters, target);
    meters->callback([&] { action = [&] { return CLineCommands::Meters(target); }; });

    auto* show = app.add_subcommand("show", "print every setting of a .dia or .dat file");
    show->add_option("file", file, "program file (.dia or .dat)")->required();
    show->add_flag("--json", json, "print JSON");
    show->callback([&] { action = [&] { return CFileCommands::Show(file, json); }; });

    auto* diff = app.add_subcommand("diff", "print the settings that differ, channel by channel");
    diff->add_option("a", file, "first file")->required();
    diff->add_option("b", file2, "second file")->required();
    diff->add_flag("--json", json, "print JSON");
    diff->callback([&] { action = [&] { return CFileCommands::Diff(file, file2, json); }; });

    auto* eq = app.add_subcommand("eq", "equaliser bands of one channel as filter text");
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
    eqImport->add_option("text", text, "file of filter lines, - for standard input")->required();
    eqImport->callback(
        [&] { action = [&] { return CFileCommands::EqImport(file, channel, text); }; });

    if (argc > 1 && argv[1][0] != '-') {
        try {
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            std::cerr << "dspctl: unknown subcommand \"" << argv[1] << "\"; see dspctl --help\n";
            return kExitUsage;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? kExitOk : kExitUsage;
    }
    try {
        return action ? action() : kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "dspctl: " << e.what() << '\n';
        return kExitRefused;
    }
}
