// The dspctl program against the dspsim program over a real pseudo-terminal, as a script on a
// machine without a display would use it.
#include "DspctlRunner.h"
#include "SimClient.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"
#include "sim/StateFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace {

using dspctltest::RunDspctl;
using dspctltest::RunResult;

// Transfers of hundreds of frames run with the periods shortened by this (test-only); the
// give-up window (six ticks, 400 ms) still leaves a starved machine time to answer.
constexpr int kFast = 3;
// A divisor of 1 runs dspctl at its unshortened periods, for tests that time a search, watch a
// transfer's progress or see a line end mid-read.
constexpr int kRealPeriods = 1;

// A program that differs from a new one in every kind of setting.
std::unique_ptr<CAudio_Data> EditedProgram(int seed) {
    // The seed moves the names, the input delay, the band frequency and the output gain, so two
    // seeds give two distinct programs; seed 2, for example, gives "Show 2", "Vox 2", delay 102
    // and gain 97, which the report test then looks for.
    auto p = std::make_unique<CAudio_Data>();
    p->SetName("Show " + std::to_string(seed));
    p->GetIn(1).SetName("Vox " + std::to_string(seed));
    p->GetIn(1).SetOn(0);
    p->GetIn(1).SetDelay(100 + seed);
    p->GetIn(1).GetBand(2).SetFreqIndex(100 + seed);
    p->GetIn(1).GetBand(2).SetGainIndex(230);
    p->GetIn(1).GetBand(2).SetQIndex(12);
    CAudio_OutData& out = p->GetOut(2);
    out.SetName("Sub");
    out.SetGain(static_cast<std::uint8_t>(95 + seed));
    out.SetPolarity(0);
    out.SetRoute(5);
    out.SetLimThreshold(40);
    out.SetLimAttack(50);
    out.SetLimRelease(4);
    out.GetHighPass().SetFreqIndex(60);
    out.GetHighPass().SetSlope(2);
    out.GetLowPass().SetFreqIndex(200);
    out.GetLowPass().SetFamily(2);
    out.GetBand(5).SetType(2);
    out.GetBand(5).SetSlope(1);
    out.GetBand(5).SetFreqIndex(180);
    out.GetBand(5).SetGainIndex(150);
    return p;
}

// The payload of the console's store frame: the record bytes the processor keeps.
std::vector<std::uint8_t> Record(CAudio_Data& p, int channel) {
    // Channels 0 to 3 are inputs and 4 up are outputs, so channel 6 builds the store frame of
    // output 2; the slot is always 0, and the frame's first seven and last two bytes are cut off
    // to leave the record.
    const Frame f = channel < 4 ? p.BuildStoreInputChannel(channel, 0)
                                : p.BuildStoreOutputChannel(channel - 4, 0);
    return {f.begin() + 7, f.end() - 2};
}

// Each test gets its own temporary directory; its registry path is passed to every dspctl run so
// the port listing finds the simulator started there.
class DspctlAgainstSimTest : public ::testing::Test {
protected:
    std::filesystem::path Registry() const { return m_dir.Path() / "registry"; }
    std::string File(const std::string& name) const { return (m_dir.Path() / name).string(); }

    // The assertion sits in a void helper, so callers wrap Start in ASSERT_NO_FATAL_FAILURE to
    // stop the test when the simulator did not come up.
    void Start(std::vector<std::string> args) {
        ASSERT_TRUE(simtest::StartSim(m_dir, args, m_sim, m_strPort));
    }

    RunResult Run(std::vector<std::string> args, int divisor = kFast) {
        return RunDspctl(args, divisor, Registry().string());
    }
    // Builds "command --port <path> --id N" followed by the rest; OnLine("read", 1, {"-o", out})
    // runs "read --port <path> --id 1 -o out" at the shortened periods.
    RunResult OnLine(const std::string& command, int id, std::vector<std::string> rest,
                     int divisor = kFast) {
        std::vector<std::string> args = {command, "--port", m_strPort, "--id", std::to_string(id)};
        args.insert(args.end(), rest.begin(), rest.end());
        return Run(args, divisor);
    }

    // Files are compared through dspctl's text rendering rather than byte for byte, and a failing
    // show is reported here at the caller's test.
    std::string Show(const std::string& file) {
        const RunResult r = Run({"show", file});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }

    std::string Save(const CAudio_Data& program, const std::string& name) {
        const std::string path = File(name);
        EXPECT_TRUE(SaveProgramFile(path, program));
        return path;
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPort;
};

// The simulator starts from a saved state whose ID 1 unit already holds the edited program live,
// so the read can only match if it fetched every record.
TEST_F(DspctlAgainstSimTest, ReadAtRealPeriodsShowsTheSimulatorsLiveSettings) {
    auto program = EditedProgram(1);
    dspsim::UnitMemory unit(1);
    std::vector<std::uint8_t> name(program->GetName().begin(), program->GetName().end());
    // The unit keeps a 12-byte name padded with spaces: "Show 1" gains six spaces.
    name.resize(12, ' ');
    unit.live.SetName(name);
    for (int ch = 0; ch < 12; ++ch)
        ASSERT_TRUE(unit.live.RestoreRecord(static_cast<std::size_t>(ch), Record(*program, ch)));
    const std::string state = File("state.bin");
    std::string error;
    // The state file maps ID 1 to this unit and is handed to the simulator with --state.
    ASSERT_TRUE(dspsim::StateFile(state).Save({{1, unit}}, error)) << error;
    ASSERT_NO_FATAL_FAILURE(Start({"--state", state}));

    const std::string out = File("live.dia");
    const RunResult r = OnLine("read", 1, {"-o", out}, kRealPeriods);
    ASSERT_EQ(r.code, 0) << r.err;
    // The progress line on standard error must reach 42 of 42 frames at the real periods.
    EXPECT_NE(r.err.find("read: 42/42"), std::string::npos) << r.err;
    const std::string shown = Show(out);
    // The read-back file must render exactly like one saved straight from the program that seeded
    // the unit.
    EXPECT_EQ(shown, Show(Save(*program, "expected.dia")));
    EXPECT_NE(shown.find("Name: \"Vox 1\""), std::string::npos);
}

TEST_F(DspctlAgainstSimTest, WrittenFileReadsBack) {
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "2"}));
    const std::string edited = Save(*EditedProgram(2), "edited.dia");
    const RunResult w = OnLine("write", 2, {edited});
    ASSERT_EQ(w.code, 0) << w.err;
    const std::string back = File("back.dia");
    const RunResult r = OnLine("read", 2, {"-o", back});
    ASSERT_EQ(r.code, 0) << r.err;
    // Writing then reading the same ID must give back a file that renders like the one written.
    EXPECT_EQ(Show(back), Show(edited));
}

// The report of a live processor: what was written, the port and ID, and the stored slots.
TEST_F(DspctlAgainstSimTest, ReportOfALiveProcessorHoldsItsSettingsAndSlots) {
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "2"}));
    const RunResult w = OnLine("write", 2, {Save(*EditedProgram(2), "edited.dia")});
    ASSERT_EQ(w.code, 0) << w.err;
    const std::string pdf = File("report.pdf");
    const RunResult r = OnLine("report", 2, {"-o", pdf});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string text;
    // pdftotext output is read through a pipe with its standard error merged, so a failing pclose
    // shows the tool's message; if popen fails, text stays empty and every search below fails.
    if (FILE* pipe = ::popen(("pdftotext -layout " + pdf + " - 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << text;
    }
    // The run of spaces matches the layout pdftotext gives the device ID row of the report.
    for (const std::string& part : {std::string("Show 2"), std::string("Vox 2"),
                                    std::string("Sub"), std::string(" Hz"),
                                    std::string("Device ID          2"), std::string("Slot 30")})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(DspctlAgainstSimTest, BackupAndRestoreRoundTripABank) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    // Slots 1, 17 and 30 sit at indices 0, 16 and 29; every other slot keeps the values of a new
    // program.
    auto bank = std::make_unique<ProgramBankArray>();
    for (int slot : {1, 17, 30}) {
        (*bank)[slot - 1].CopyFrom(*EditedProgram(slot));
        (*bank)[slot - 1].SetName("Slot " + std::to_string(slot));
    }
    const std::string source = File("source.dat");
    ASSERT_TRUE(SaveBankFile(source, *bank));
    // The backup below compares every slot; a read-back of 360 more frames at the shortened
    // periods would only add chances for a loaded machine to miss the give-up window.
    const RunResult restore = OnLine("restore", 1, {"--no-verify", source});
    ASSERT_EQ(restore.code, 0) << restore.err;
    const std::string copy = File("copy.dat");
    const RunResult backup = OnLine("backup", 1, {"-o", copy});
    ASSERT_EQ(backup.code, 0) << backup.err;
    // The backup must render like the bank file that was restored, slot for slot.
    EXPECT_EQ(Show(copy), Show(source));

    // One slot through store, recall and delete.
    const std::string one = Save(*EditedProgram(5), "one.dia");
    // Storing under the name "Four" replaces the file's own name, so the recalled program is
    // compared with the loaded one renamed the same way.
    ASSERT_EQ(OnLine("store", 1, {"--slot", "4", "--name", "Four", one}).code, 0);
    const std::string recalled = File("recalled.dia");
    ASSERT_EQ(OnLine("recall", 1, {"--slot", "4", "-o", recalled}).code, 0);
    CAudio_Data expected;
    ASSERT_TRUE(LoadProgramFile(one, expected));
    expected.SetName("Four");
    EXPECT_EQ(Show(recalled), Show(Save(expected, "expected.dia")));
    // After delete, a recall of slot 4 must give a program with an empty name.
    ASSERT_EQ(OnLine("delete", 1, {"--slot", "4"}).code, 0);
    ASSERT_EQ(OnLine("recall", 1, {"--slot", "4", "-o", recalled}).code, 0);
    CAudio_Data deleted;
    ASSERT_TRUE(LoadProgramFile(recalled, deleted));
    EXPECT_EQ(deleted.GetName(), "");
}

TEST_F(DspctlAgainstSimTest, SearchAtRealPeriodsAndIdChange) {
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "3,7"}));
    RunResult r = Run({"ports", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string listed = "dspsim-" + std::to_string(m_sim->Pid());
    bool found = false;
    // Only the entry named after this simulator's process ID is checked, since the listing can
    // hold other ports.
    for (const auto& port : nlohmann::json::parse(r.out)) {
        if (port["name"] != listed)
            continue;
        found = true;
        EXPECT_EQ(port["path"], m_strPort);
        EXPECT_EQ(port["may_open"], true);
        EXPECT_EQ(port["description"], "DSP simulator (IDs 3,7)");
    }
    EXPECT_TRUE(found) << r.out;

    // A script may name the port as it is listed.
    r = Run({"search", "--port", listed, "--to", "10"}, kRealPeriods);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "3\n7\n");

    // After set-id moves unit 3 to 9, a search finds 7 and 9, and a second set-id on ID 3 fails
    // with exit code 1.
    r = OnLine("set-id", 3, {"9"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "9\n");
    r = Run({"search", "--port", m_strPort, "--to", "10"}, kRealPeriods);
    EXPECT_EQ(r.out, "7\n9\n");
    r = OnLine("set-id", 3, {"11"});
    EXPECT_EQ(r.code, 1) << "ID 3 is gone";
    EXPECT_NE(r.err.find("no answer from device 3 on " + m_strPort), std::string::npos) << r.err;
}

TEST_F(DspctlAgainstSimTest, SearchWarnsOfAnIdServedTwice) {
    // With --twin 5, ID 5 is left out of the search result and reported as a possible duplicate on
    // standard error, and IDs 3 and 7 carry no such warning.
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "3,5,7", "--twin", "5"}));
    const RunResult r = Run({"search", "--port", m_strPort, "--to", "9"}, kRealPeriods);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "3\n7\n");
    EXPECT_NE(r.err.find("ID 5: possible duplicate"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ID 3: possible"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ID 7: possible"), std::string::npos) << r.err;
}

TEST_F(DspctlAgainstSimTest, GiveUpWritesNoFileAndKeepsAnOldOne) {
    // Dropping every fifth reply makes the read give up; the give-up leaves no output file and
    // keeps the old file's content when backup fails.
    ASSERT_NO_FATAL_FAILURE(Start({"--drop-every", "5"}));
    const std::string fresh = File("fresh.dia");
    RunResult r = OnLine("read", 1, {"-o", fresh});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Unable to Open COM-Port"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(fresh));

    const std::string old = Save(*EditedProgram(3), "old.dia");
    const std::string before = Show(old);
    r = OnLine("backup", 1, {"-o", old});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Show(old), before);
}

TEST_F(DspctlAgainstSimTest, LineThatGoesAwayEndsAtOnce) {
    // The simulator ends the line after ten exchanges; the read must fail at once with "went away"
    // and write no file.
    ASSERT_NO_FATAL_FAILURE(Start({"--hangup-after", "10"}));
    const std::string out = File("cut.dia");
    const RunResult r = OnLine("read", 1, {"-o", out}, kRealPeriods);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("went away"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(DspctlAgainstSimTest, InterruptClosesThePortCleanly) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    const std::string out = File("never.dia");
    dspctltest::DspctlProcess p({"read", "--port", m_strPort, "--id", "1", "-o", out}, kRealPeriods,
                                Registry().string());
    // Waiting for progress 5 of 42 puts the interrupt in the middle of the transfer; the expected
    // exit code 130 is 128 plus the SIGINT number.
    ASSERT_TRUE(p.WaitForError("read: 5/42", std::chrono::seconds(10)));
    p.Signal(SIGINT);
    const RunResult r = p.Wait(std::chrono::seconds(10));
    EXPECT_EQ(r.code, 130) << r.err;
    EXPECT_NE(r.err.find("interrupted; port closed"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // No exclusive-use flag left behind on the line, and the next command gets through.
    const int fd = ::open(m_strPort.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Starting at 1 means a call that left the value untouched would fail the check below.
    int exclusive = 1;
    ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    EXPECT_EQ(exclusive, 0);
    // A command run right after the interrupt must succeed on the same port.
    EXPECT_EQ(OnLine("delete", 1, {"--slot", "2"}).code, 0);
}

TEST_F(DspctlAgainstSimTest, MetersPrintLevelsUntilInterrupted) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    dspctltest::DspctlProcess p({"meters", "--port", m_strPort, "--id", "1"}, kRealPeriods,
                                Registry().string());
    // This wait returns after 1200 ms with the output so far while the meters keep printing.
    p.Wait(std::chrono::milliseconds(1200)); // collects output; the program keeps running
    p.Signal(SIGINT);
    const RunResult r = p.Wait(std::chrono::seconds(10));
    EXPECT_EQ(r.code, 0) << r.err;
    // The first line is the dark state, later ones carry the simulator's levels.
    EXPECT_NE(r.out.find("A:255 B:255"), std::string::npos) << r.out;
    const auto second = r.out.find('\n');
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(r.out.find("A:", second), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" 8:255", second), std::string::npos) << "levels never arrived: " << r.out;
}

// The last line on standard error says how the command went.
std::string ClosingLine(const std::string& err) {
    // find_last_not_of skips trailing newlines and rfind finds the newline before that; for
    // "a\nb\n", end is 2 and start 1, giving "b". With no newline, start is npos and end - start
    // wraps to end + 1, so the whole text is taken; an empty text gives "".
    const auto end = err.find_last_not_of('\n');
    const auto start = err.rfind('\n', end);
    return err.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST_F(DspctlAgainstSimTest, WhatWasSentIsReadBackAndCompared) {
    // Output 1's gain byte lands one higher on the next three writes.
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "1,5", "--alter-write", "4:9:3"}));
    const std::string edited = Save(*EditedProgram(4), "edited.dia");
    RunResult r = OnLine("write", 1, {edited});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("dspctl write: Output 1 Gain: sent 0.0 dB, processor holds 0.1 dB\n"),
              std::string::npos)
        << r.err;
    // The closing line counts the settings that differ after the read-back.
    EXPECT_EQ(ClosingLine(r.err), "dspctl write: device 1 on " + m_strPort +
                                      " holds 1 setting other than sent (read back after writing)");

    r = OnLine("write", 1, {"--no-verify", edited});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ClosingLine(r.err).find("--no-verify"), std::string::npos) << r.err;

    // A store is read back as well, and its differences carry the slot number in front.
    r = OnLine("store", 1, {"--slot", "3", edited});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("Slot 3 Output 1 Gain: sent 0.0 dB, processor holds 0.1 dB"),
              std::string::npos)
        << r.err;

    // The fault has gone quiet: the same write now checks out.
    r = OnLine("write", 1, {edited});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ClosingLine(r.err), "dspctl write: " + edited + " sent to device 1 on " + m_strPort +
                                      "; the processor holds what was sent");
}

TEST_F(DspctlAgainstSimTest, IdChangeRefusesATakenIdAndChecksTheNewOne) {
    const std::string log = File("frames.log");
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "1,5", "--log", log}));
    RunResult r = OnLine("set-id", 1, {"5"});
    EXPECT_EQ(r.code, 1) << r.err;
    // A refused ID change leaves the unit alone, and the simulator's log holds no request starting
    // with 't'.
    EXPECT_EQ(ClosingLine(r.err), "dspctl set-id: another processor on " + m_strPort +
                                      " already answers to ID 5; device 1 left as it was");
    for (const std::string& request : simtest::LoggedRequests(log))
        EXPECT_NE(request.front(), 't') << "an ID change went out";
    // Both units still answer to their old IDs after the refusal.
    r = Run({"search", "--port", m_strPort, "--to", "6"});
    EXPECT_EQ(r.out, "1\n5\n");

    r = OnLine("set-id", 1, {"6"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "6\n");
    EXPECT_EQ(ClosingLine(r.err),
              "dspctl set-id: device 1 on " + m_strPort + " now answers to ID 6");
}

TEST_F(DspctlAgainstSimTest, OutputPathIsRefusedBeforeAnyFrame) {
    const std::string log = File("frames.log");
    ASSERT_NO_FATAL_FAILURE(Start({"--log", log}));
    // A path in a missing directory and the directory itself are both refused with exit code 2 and
    // a closing line naming the path.
    for (const std::string& out : {File("missing/x.dia"), m_dir.Path().string()}) {
        const RunResult r = OnLine("read", 1, {"-o", out});
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(ClosingLine(r.err).rfind("dspctl read: " + out + ": ", 0), 0u) << r.err;
    }
    // An empty request log shows no frame was sent; the delete afterwards shows the log records
    // what a command does send.
    EXPECT_TRUE(simtest::LoggedRequests(log).empty());
    // The log does record what a command sends.
    ASSERT_EQ(OnLine("delete", 1, {"--slot", "2"}).code, 0);
    EXPECT_FALSE(simtest::LoggedRequests(log).empty());
}

TEST_F(DspctlAgainstSimTest, PortsTellAPortAnotherProgramHolds) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    // Returns the may_open value of the listing entry whose path is this port, and fails the test
    // when the port is not listed.
    const auto mayOpen = [&] {
        const RunResult r = Run({"ports", "--json"});
        EXPECT_EQ(r.code, 0) << r.err;
        for (const auto& port : nlohmann::json::parse(r.out))
            if (port["path"] == m_strPort)
                return port["may_open"].get<bool>();
        ADD_FAILURE() << "not listed: " << r.out;
        return false;
    };
    EXPECT_TRUE(mayOpen());
    {
        const int holder = ::open(m_strPort.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(holder, 0);
        // The test holds an exclusive non-blocking flock, so the listing must report the port as
        // not openable and mark it in-use in the text columns.
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(mayOpen());
        const RunResult text = Run({"ports"});
        EXPECT_NE(text.out.find(m_strPort + "\tdspsim-" + std::to_string(m_sim->Pid()) +
                                "\t-\t-\tin-use\t"),
                  std::string::npos)
            << text.out;
        ::close(holder);
    }
    // Once the holder's descriptor is closed, the port is listed as openable again.
    EXPECT_TRUE(mayOpen());
}

} // namespace
