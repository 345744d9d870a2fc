// The file commands of the dspctl program: what a script sees.
#include "../UnprivilegedChild.h"
#include "../sim/DspctlRunner.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"
#include "model/ValueScales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using dspctltest::RunResult;

// Fixture that gives each test its own temporary folder. Every file path and the port registry the
// program sees live inside it.
class DspctlFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place and creates a folder with that unique
        // name, so the string must stay writable; a null return stops the test before any file is
        // made.
        std::string pattern = (std::filesystem::temp_directory_path() / "dspctl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Deletes the folder and everything a test left in it, so the next test starts from an empty
    // folder.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // Runs dspctl with the given arguments and a registry folder under the test folder, so ports
    // registered elsewhere on the machine stay out of its view.
    RunResult Run(const std::vector<std::string>& args) {
        return dspctltest::RunDspctl(args, 1, Path("registry"));
    }
    // A failed save is recorded as a test failure, but the path is still returned and the test
    // goes on with whatever the file holds.
    std::string Save(const CAudio_Data& program, const std::string& name) {
        EXPECT_TRUE(SaveProgramFile(Path(name), program));
        return Path(name);
    }

    // Set once in SetUp; the root of every path Path builds.
    std::filesystem::path m_dir;
};

TEST_F(DspctlFileCommandsTest, DiffNamesTheOneBandThatDiffers) {
    CAudio_Data a;
    const std::string fileA = Save(a, "a.dia");
    // Two index changes on band index 3 of output index 2; diff numbers both from one, hence
    // Output 3 and Band 4 below.
    a.GetOut(2).GetBand(3).SetFreqIndex(136);
    a.GetOut(2).GetBand(3).SetGainIndex(230);
    const std::string fileB = Save(a, "b.dia");

    RunResult r = Run({"diff", fileA, fileB});
    EXPECT_EQ(r.code, 1) << "programs that differ, as diff(1) says it: " << r.err;
    EXPECT_NE(r.err.find("1 setting differs"), std::string::npos) << r.err;
    // Both changes count as a single setting, printed on one line as the whole band before and
    // after.
    EXPECT_EQ(r.out,
              "Output 3\n  Band 4: Parameter OFF 0.0 dB Q 0.30 Bypass -> Parameter 1000.0 Hz "
              "3.0 dB Q 0.30\n");
    // A file against itself gives exit 0, an empty JSON array on standard output and the verdict
    // only on standard error, so the output always parses.
    r = Run({"diff", "--json", fileA, fileA});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::array());
    EXPECT_EQ(r.err, "dspctl diff: identical\n");
}

// The text from export, imported into a flat program, must give the same export again and leave no
// difference anywhere between the two files.
TEST_F(DspctlFileCommandsTest, EqExportThenImportRoundTrip) {
    CAudio_Data source;
    source.GetOut(0).GetBand(0).SetFreqIndex(120);
    source.GetOut(0).GetBand(0).SetGainIndex(150);
    source.GetOut(0).GetBand(0).SetQIndex(30);
    // Band 5 also gets a type, so the round trip carries the type as well as frequency, gain and
    // Q.
    source.GetOut(0).GetBand(4).SetType(2);
    source.GetOut(0).GetBand(4).SetFreqIndex(200);
    source.GetOut(0).GetBand(4).SetGainIndex(240);
    const std::string from = Save(source, "from.dia");
    const RunResult exported = Run({"eq", "export", from, "--channel", "out1"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    // Import reads filter text from a path, so the exported text is written to a file first.
    std::ofstream(Path("eq.txt")) << exported.out;

    const std::string to = Save(CAudio_Data(), "to.dia");
    const RunResult imported = Run({"eq", "import", to, "--channel", "out1", Path("eq.txt")});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Run({"eq", "export", to, "--channel", "out1"}).out, exported.out);
    // An empty diff means no setting differs in the whole program, not only on out1.
    EXPECT_EQ(Run({"diff", from, to}).out, "");
}

// Each filter lands in the band its number names, or is left out with a warning; a text that
// cannot be read as filter text changes nothing.
TEST_F(DspctlFileCommandsTest, EqImportGivesTheBandsTheTextNames) {
    // One expected band: its number counted from one and the frequency in Hz, gain in dB and Q
    // that import must set.
    struct Band {
        int number;
        double fc, gain, q;
    };
    const std::string one = "Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1";
    const std::string two = "Filter 2: ON PK Fc 100 Hz Gain 2 dB Q 2";
    const std::string five = "Filter 5: ON PK Fc 5000 Hz Gain 5 dB Q 0.5";
    const std::vector<Band> oneAndTwo = {{1, 1000, -3, 1}, {2, 100, 2, 2}};
    // What band 6 holds before any import; a refused case must leave exactly this.
    const std::vector<Band> unchanged = {{6, 1000, 3, 1}};
    CAudio_Data before;
    // Band 6 is set beforehand, so a refused text shows the target untouched, while a successful
    // import flattens it like every band the text does not name.
    before.GetOut(0).GetBand(5).SetFreqIndex(FreqToIndex(1000));
    before.GetOut(0).GetBand(5).SetGainIndex(GainCode(3));
    // Q code 19 matches the check below for Q 1: lround(1 * 20 - 1) = 19.
    before.GetOut(0).GetBand(5).SetQIndex(19);
    std::filesystem::create_directory(Path("folder"));
    // Each case also gives a part of standard error that must appear; an empty warning matches any
    // output, since find("") is 0.
    const struct {
        const char* name;
        std::string text; // written to a file; empty: the path is given instead
        std::string path;
        int code;
        std::vector<Band> bands; // every other band must be flat
        std::string warning;
    } cases[] = {
        {"LF", one + "\n" + two + "\n", "", 0, oneAndTwo, ""},
        {"byte-order mark", "\xEF\xBB\xBF" + one + "\n" + two + "\n", "", 0, oneAndTwo, ""},
        {"CRLF", one + "\r\n" + two + "\r\n", "", 0, oneAndTwo, ""},
        {"CR only", one + "\r" + two + "\r", "", 0, oneAndTwo, ""},
        {"out of order",
         five + "\n" + one + "\n",
         "",
         0,
         {{5, 5000, 5, 0.5}, {1, 1000, -3, 1}},
         ""},
        {"number twice", two + "\n" + "Filter 2: ON PK Fc 40 Hz Gain 9 dB Q 1\n" + one, "", 0,
         oneAndTwo, "line 2: Filter 2: band 2 was already given on line 1; ignored"},
        {"number beyond the bands",
         "Filter 99: ON PK Fc 50 Hz Gain 1 dB Q 1\n" + one,
         "",
         0,
         {{1, 1000, -3, 1}},
         "line 1: Filter 99: no band 99 (this channel has 6); ignored"},
        {"huge values",
         "Filter 1: ON PK Fc 1000 Hz Gain -400000000 dB Q 1e308\nFilter 1e300: ON PK Fc 1 Hz\n" +
             two,
         "",
         0,
         {{1, 1000, -20, 3}, {2, 100, 2, 2}},
         "line 1: Filter 1: Gain -400000000 dB moved to -20.0 dB; Q 1e+308 moved to 3.00"},
        {"line too long",
         one + " " + std::string(5000, 'x') + "\n" + two,
         "",
         0,
         {{2, 100, 2, 2}},
         "line 1: longer than 4096 bytes; ignored"},
        {"escape sequences",
         "\x1b[2J\x1b]0;pwned\x07\n" + one,
         "",
         0,
         {{1, 1000, -3, 1}},
         R"(line 1: "\x1B[2J\x1B]0;pwned\x07" has no counterpart)"},
        {"/dev/zero", "", "/dev/zero", 1, unchanged, "/dev/zero: not a regular file"},
        {"a folder", "", Path("folder"), 1, unchanged, "folder: is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved afresh for each case, so no case sees what an earlier one imported.
        const std::string target = Save(before, "target.dia");
        std::string text = c.path;
        // An empty text means the case names an existing path. Otherwise the text is written in
        // binary mode, so CR, CRLF and the byte-order mark reach import as written.
        if (text.empty()) {
            text = Path("filters.txt");
            std::ofstream(text, std::ios::binary) << c.text;
        }
        const RunResult r = Run({"eq", "import", target, "--channel", "out1", text});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
        // Standard error must carry no raw escape, bell or carriage return; the escape-sequences
        // case expects them shown as \x1B and \x07 instead.
        EXPECT_EQ(r.err.find_first_of("\x1b\x07\r"), std::string::npos) << r.err;

        CAudio_Data imported;
        ASSERT_TRUE(LoadProgramFile(target, imported));
        // All six bands of out1 are checked. Listed ones are compared with their values; the rest
        // must be bypassed at the zero-dB gain code.
        for (int b = 0; b < 6; ++b) {
            SCOPED_TRACE("band " + std::to_string(b + 1));
            const CFilter& band = imported.GetOut(0).GetBand(b);
            const auto want = std::find_if(c.bands.begin(), c.bands.end(),
                                           [b](const Band& w) { return w.number == b + 1; });
            if (want == c.bands.end()) {
                EXPECT_EQ(band.GetBypass(), 1);
                EXPECT_EQ(band.GetGainCode(), kGainCodeZeroDb);
                continue;
            }
            // Expected codes go through the model's own FreqToIndex and GainCode, so cases state
            // values in Hz and dB.
            EXPECT_EQ(band.GetFreqIndex(), FreqToIndex(want->fc));
            EXPECT_EQ(band.GetGainCode(), GainCode(want->gain));
            // Q code is Q * 20 - 1, rounded: for the huge-values case, Q 1e308 clamped to 3 gives
            // 59.
            EXPECT_EQ(band.GetQCode(), static_cast<int>(std::lround(want->q * 20 - 1)));
        }
    }
}

// Each failing invocation is checked for its exit code and for a part of its standard-error
// message that names the file, option or reason.
TEST_F(DspctlFileCommandsTest, ErrorsSayWhatAndWhereWithTheirExitCodes) {
    const std::string good = Save(CAudio_Data(), "good.dia");
    std::ofstream(Path("short.dia")) << "abc";
    std::ofstream(Path("empty.txt")) << "nothing\n";
    std::ofstream(Path("x.txt")) << "not a program\n";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"show", Path("short.dia")}, 1, "short.dia"},
        {{"show", Path("missing.dia")}, 1, "missing.dia"},
        {{"show", Path("x.txt")}, 2, "not a program file"},
        {{"eq", "export", good, "--channel", "out9"}, 2, "unknown channel \"out9\""},
        {{"eq", "import", good, "--channel", "out1", Path("empty.txt")},
         1,
         "no usable filter line"},
        {{"read", "--port", "/dev/null", "--id", "0", "-o", Path("r.dia")}, 2, "--id"},
        {{"read", "--port", Path("no-such-port"), "--id", "1", "-o", Path("r.dia")},
         1,
         "no-such-port"},
        {{"store", "--port", "/dev/null", "--id", "1", "--slot", "1", "--name",
          "\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC", good},
         2,
         "holds 1 to 12 bytes; this one has 24"},
        {{"frobnicate"}, 2, "frobnicate"},
        {{}, 2, "subcommand"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(r.code, c.code) << r.err;
        // The store name is twelve characters of two UTF-8 bytes each, so 24 bytes against a limit
        // of 12.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Neither read left a file at -o: one failed on usage, the other on the port.
    EXPECT_FALSE(std::filesystem::exists(Path("r.dia")));
    // --help is not an error and exits 0.
    EXPECT_EQ(Run({"read", "--help"}).code, 0);
}

// The same kind of bad path gives the same code and message in every command that reads a
// file; an output path that cannot take the file is bad usage, found before the port is
// touched (the port here does not exist, which would be the next failure).
TEST_F(DspctlFileCommandsTest, BadPathsAreRefusedAlikeAndOutputsBeforeThePort) {
    const std::string good = Save(CAudio_Data(), "good.dia");
    const std::string port = Path("no-such-port");
    // Every command that reads a file, with F where the bad path goes. Commands that take a port
    // are given one that does not exist, so failing there would give a different message.
    const std::vector<std::vector<std::string>> readers = {
        {"show", "F"},
        {"diff", good, "F"},
        {"eq", "export", "F", "--channel", "out1"},
        {"write", "--port", port, "--id", "1", "F"},
        {"store", "--port", port, "--id", "1", "--slot", "1", "F"},
        {"restore", "--port", port, "--id", "1", "F"},
    };
    const struct {
        std::string path;
        std::string message;
    } inputs[] = {{Path("missing.dia"), "no such file"},
                  {m_dir.string(), "is a folder"},
                  {"/dev/null", "not a regular file"}};
    for (const auto& reader : readers) {
        for (const auto& in : inputs) {
            std::vector<std::string> args = reader;
            for (auto& a : args)
                if (a == "F")
                    a = in.path;
            const RunResult r = Run(args);
            SCOPED_TRACE(reader.front() + " " + in.path);
            EXPECT_EQ(r.code, 1) << r.err;
            // eq reports under both its words, so the expected prefix is "dspctl eq export".
            const std::string name = reader.front() == "eq" ? "eq export" : reader.front();
            // rfind at position 0 returns 0 only when the message starts the output: command, path
            // and reason in that order.
            EXPECT_EQ(r.err.rfind("dspctl " + name + ": " + in.path + ": " + in.message, 0), 0u)
                << r.err;
            // Exactly one newline, so the message is a single line with nothing after it.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }

    // Owner may list and enter this folder but not create files in it.
    const std::string readOnly = Path("read-only");
    std::filesystem::create_directory(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    // Four places a file cannot be created: a missing folder, the test folder itself, a path under
    // a regular file, and the read-only folder.
    const std::vector<std::string> outputs = {Path("no-folder/x.dia"), m_dir.string(),
                                              good + "/x.dia", readOnly + "/x.dia"};
    for (const std::string& out : outputs) {
        for (const std::vector<std::string>& args : {
                 std::vector<std::string>{"read", "--port", port, "--id", "1", "-o", out},
                 {"backup", "--port", port, "--id", "1", "-o", out},
                 {"recall", "--port", port, "--id", "1", "--slot", "1", "-o", out},
             }) {
            if (out.starts_with(readOnly) && ::geteuid() == 0)
                continue; // root writes anywhere; the unprivileged case runs below
            SCOPED_TRACE(args.front() + " -o " + out);
            const RunResult r = Run(args);
            // Exit 2 with the path named and no mention of the port, which would show up had the
            // port been opened first.
            EXPECT_EQ(r.code, 2) << r.err;
            EXPECT_NE(r.err.find(out), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("no-such-port"), std::string::npos) << "port touched: " << r.err;
        }
    }
    // As root the permission check would pass, so that case runs in a child through
    // RunUnprivileged, after the test folder is opened to all so the child can reach it.
    if (::geteuid() == 0) {
        std::filesystem::permissions(m_dir, std::filesystem::perms::all);
        const std::string target = readOnly + "/x.dia";
        const int code = testsupport::RunUnprivileged([&] {
            ::execl(DSPCTL_PATH, DSPCTL_PATH, "read", "--port", port.c_str(), "--id", "1", "-o",
                    target.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        EXPECT_EQ(code, 2) << "a folder this user cannot write to";
    }
}

// A port that cannot be used tells what to do next; a missing one points to dspctl ports.
TEST_F(DspctlFileCommandsTest, PortsAndLinesSayWhatToDo) {
    RunResult r = Run({"delete", "--port", Path("gone"), "--id", "1", "--slot", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("run `dspctl ports`"), std::string::npos) << r.err;
    // Not a serial device: the reason in the command's words, no class of the serial layer.
    r = Run({"delete", "--port", "/dev/null", "--id", "1", "--slot", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("/dev/null: not a serial device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("::"), std::string::npos) << r.err;
    // The whole message is one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Writes to /dev/full always fail, so each command's output cannot be written; it must exit 1 with
// a message rather than 0.
TEST_F(DspctlFileCommandsTest, FullStandardOutputIsAFailure) {
    CAudio_Data program;
    program.GetOut(0).GetBand(0).SetFreqIndex(120);
    const std::string file = Save(program, "p.dia");
    const std::vector<std::vector<std::string>> commands = {
        {"show", file}, {"show", "--json", file}, {"eq", "export", file, "--channel", "out1"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const RunResult full =
            dspctltest::RunDspctl(args, 1, Path("registry"), std::chrono::seconds(60), "/dev/full");
        EXPECT_EQ(full.code, 1) << full.err;
        EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;
        // The same command with a normal standard output succeeds and prints something, so the
        // failure comes from the full device alone.
        const RunResult fine = Run(args);
        EXPECT_EQ(fine.code, 0) << fine.err;
        EXPECT_FALSE(fine.out.empty());
    }
}

// Invalid UTF-8 in a name that holds UTF-8: each bad sequence alone becomes U+FFFD, the rest
// of the name stays as it is, and the bytes are there in hex.
TEST_F(DspctlFileCommandsTest, JsonTakesAnyNameBytes) {
    const struct {
        std::string bytes;
        std::string text;
    } names[] = {
        {"Caf\xC3\xA9 \xC0\x80", "Caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong NUL
        {"\xE2\x82\xAC\xED\xA0\x80",
         "\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                     // surrogate
        {"\xC3\xA9\xE0\x80\xAF", "\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong '/'
        {"\xC3\xA9\xF4\x90\x80\x80", "\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC3\xA9\xE2\x82", "\xC3\xA9\xEF\xBF\xBD"}, // cut short
        {"\xE2\x82\xAC\xFF", "\xE2\x82\xAC\xEF\xBF\xBD"},
        {"Out \xF0\x9F\x94\x8A", "Out \xF0\x9F\x94\x8A"},
        {"Kick\xE9", "Kick\xC3\xA9"}, // no UTF-8 at all: an 8-bit code page's name
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.text);
        CAudio_Data program;
        program.SetName(n.bytes);
        const std::string file = Save(program, "n.dia");
        const RunResult r = Run({"show", "--json", file});
        ASSERT_EQ(r.code, 0) << r.err;
        // The program name is the first setting of the first section in show's JSON.
        const auto setting = nlohmann::json::parse(r.out)["sections"][0]["settings"][0];
        EXPECT_EQ(setting["text"], "\"" + n.text + "\"");
        std::string hex;
        // hex lists every byte of the name as two lowercase digits, high nibble first: 0xE9
        // becomes e9.
        for (const char c : n.bytes) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[static_cast<unsigned char>(c) >> 4];
            hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
        }
        EXPECT_EQ(setting["hex"], hex);

        // Two names that read the same after replacement still differ.
        CAudio_Data other;
        // The names differ only in a last byte, FE against FF; both are invalid and become U+FFFD,
        // so only the hex keeps them apart. diff must still report them, with the first file's
        // bytes in a_hex.
        other.SetName(n.bytes + "\xFF");
        program.SetName(n.bytes + "\xFE");
        const RunResult d = Run({"diff", "--json", Save(program, "a.dia"), Save(other, "b.dia")});
        EXPECT_EQ(d.code, 1) << d.err;
        EXPECT_EQ(nlohmann::json::parse(d.out).at(0)["a_hex"], hex + "fe");
    }

    // A port whose description holds an overlong sequence, as a simulator registers it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    std::filesystem::create_directory(Path("registry"));
    std::filesystem::permissions(Path("registry"), std::filesystem::perms::owner_all);
    // The entry is named after this process and carries its pid, in a registry folder only its
    // owner can use.
    std::ofstream(Path("registry/" + std::to_string(::getpid()) + ".port"))
        << "path=" << slave << "\nname=odd\ndescription=Odd \xC3\xA9\xC0\xAF\npid=" << ::getpid()
        << "\n";
    const RunResult ports = Run({"ports", "--json"});
    ::close(master);
    ASSERT_EQ(ports.code, 0) << ports.err;
    bool listed = false;
    // Only the entry named odd is checked; any others are skipped.
    for (const auto& port : nlohmann::json::parse(ports.out)) {
        if (port["name"] != "odd")
            continue;
        listed = true;
        // The text replaces the bad bytes while description_hex keeps the raw bytes of the
        // description.
        EXPECT_EQ(port["description"], "Odd \xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD");
        EXPECT_EQ(port["description_hex"], "4f646420c3a9c0af");
    }
    EXPECT_TRUE(listed) << ports.out;
}

// Control characters from a file, a journal or a path reach no terminal as they are: each is
// shown as \xNN, in show, diff, journal and the closing line alike; JSON escapes on its own.
TEST_F(DspctlFileCommandsTest, ControlCharactersArePrintedVisibly) {
    CAudio_Data program;
    program.SetName("A\x1b]0;x\x07Z");
    program.GetOut(1).SetName("\xc2\x9b" "2J\x7f");
    const std::string plain = Save(CAudio_Data(), "plain.dia");
    const std::string named = Save(program, "named.dia");
    // The file name itself holds an escape sequence, so the line naming the path must show it
    // escaped too.
    const std::string oddPath = Save(CAudio_Data(), "odd\x1b[2J.dia");
    const std::string state = Path("state");
    std::filesystem::create_directories(state + "/dspconsole");
    std::ofstream(state + "/dspconsole/journal.jsonl")
        << R"({"time":"2026-12-13T10:00:00.000Z","user":"u\u001b[8m","host":"h","port":"p",)"
        << R"("id":3,"action":"write","program":"P\u009b1m\u0007"})" << '\n';
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);

    const struct {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {{"show", named}, R"("A\x1b]0;x\x07Z")"},
        {{"show", named}, R"("\x9b2J\x7f")"},
        {{"diff", plain, named}, R"(-> "A\x1b]0;x\x07Z")"},
        {{"journal"}, R"(u\x1b[8m@h  write program "P\x9b1m\x07")"},
        {{"show", oddPath}, R"(odd\x1b[2J.dia: )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const RunResult r = Run(c.args);
        // Code 0 or 1 is accepted, since the check is on what is printed, not on success.
        EXPECT_LE(r.code, 1) << r.err;
        const std::string all = r.out + r.err;
        EXPECT_NE(all.find(c.shown), std::string::npos) << all;
        // None of the raw bytes may appear on either stream: escape, bell, DEL, or the two-byte
        // UTF-8 form of the C1 character.
        for (const std::string raw : {"\x1b", "\x07", "\x7f", "\xc2\x9b"})
            EXPECT_EQ(all.find(raw), std::string::npos) << all;
    }
    const RunResult json = Run({"journal", "--json"});
    // --json leaves the program field's characters to JSON escaping, so parsing gives back the raw
    // bytes.
    EXPECT_EQ(nlohmann::json::parse(json.out)["program"], "P\xc2\x9b" "1m\x07");
    ::unsetenv("XDG_STATE_HOME");
}

// A damaged seal is exit 2 with its reason, found before the port is touched: nested deeper than
// any seal (the JSON library would recurse through it) or larger than any.
TEST_F(DspctlFileCommandsTest, ADeeplyNestedOrHugeSealIsDamaged) {
    constexpr std::size_t kDeep = 200000;
    // Two hundred thousand opening brackets, then as many closing: well-formed JSON, but nested
    // far deeper than any seal.
    std::ofstream(Path("arrays.seal")) << std::string(kDeep, '[') << std::string(kDeep, ']');
    {
        std::ofstream objects(Path("objects.seal"));
        for (std::size_t i = 0; i < kDeep; ++i)
            objects << "{\"a\":";
        objects << "1" << std::string(kDeep, '}');
    }
    std::ofstream(Path("huge.seal")) << "[";
    // std::size_t{65} << 20 is 65 MiB. The file is grown to that size, the rest filled with zero
    // bytes, so it exceeds the size bound without its content being written.
    std::filesystem::resize_file(Path("huge.seal"), std::size_t{65} << 20);
    const struct {
        const char* file;
        const char* why;
    } cases[] = {{"arrays.seal", "nested more than"},
                 {"objects.seal", "nested more than"},
                 {"huge.seal", "larger than any seal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // With a port that does not exist, exit 2 and "is damaged" show the seal was refused
        // before the port, whose failure would be exit 1.
        const RunResult r = Run({"check", "--port", Path("no-such-port"), Path(c.file)});
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("is damaged: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
}

// -o through a link another user planted in a shared sticky folder is refused before the port
// is touched and leaves the link's target as it was; the user's own link there is written
// through.
TEST_F(DspctlFileCommandsTest, OutputThroughAnotherUsersLinkInAStickyFolderIsRefused) {
    // Only root can give the planted link another owner.
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users can only be made by root";
    const std::string shared = Path("shared");
    std::filesystem::create_directory(shared);
    // 01777 lets every user create entries; the sticky bit keeps them from removing or renaming
    // entries they do not own.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const CAudio_Data program;
    const std::string target = Save(program, "target.dia");
    std::filesystem::create_symlink(target, shared + "/planted.dia");
    // lchown changes the owner of the link itself, not its target, to uid and gid 65534, so the
    // link belongs to a user other than the one running the test.
    ASSERT_EQ(::lchown((shared + "/planted.dia").c_str(), 65534, 65534), 0);
    const std::string before = Path("before.dia");
    // A copy of the target taken before the runs, compared byte for byte afterwards.
    std::filesystem::copy_file(target, before);
    CAudio_Data edited;
    edited.GetOut(0).SetGain(3);
    const std::string input = Save(edited, "edited.dia");

    RunResult r = Run({"read", "--port", Path("no-such-port"), "--id", "1", "-o",
                       shared + "/planted.dia"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("another user"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no-such-port"), std::string::npos) << "port touched: " << r.err;
    // eq import rewrites its file in place: through the planted link it refuses too.
    r = Run({"eq", "import", shared + "/planted.dia", "--channel", "out1", "-"});
    EXPECT_EQ(r.code, 1) << r.err;
    std::ifstream a(target, std::ios::binary), b(before, std::ios::binary);
    // Both streams are read to their end and must hold the same bytes.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)))
        << "the link's target is unchanged";

    // A link in the same folder owned by the user running the test, pointing at an existing
    // program.
    std::filesystem::create_symlink(input, shared + "/own.dia");
    r = Run({"read", "--port", Path("no-such-port"), "--id", "1", "-o", shared + "/own.dia"});
    // Exit 1 naming the port means the -o check passed and the run failed only on the missing
    // port.
    EXPECT_EQ(r.code, 1) << "the own link passes the path check; the port is next: " << r.err;
    EXPECT_NE(r.err.find("no-such-port"), std::string::npos) << r.err;
}

} // namespace
