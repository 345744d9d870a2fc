// dspctl on several processors of one line against dspsim over a real pseudo-terminal: a send
// that fails on one unit puts the others back, compare lists where units differ, and a seal
// finds exactly what changed since.
#include "DspctlRunner.h"
#include "FreshUnits.h"
#include "SimClient.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace {

using dspctltest::RunDspctl;
using dspctltest::RunResult;

// Periods shortened for transfers of hundreds of frames; the give-up window still leaves a
// starved machine time to answer.
constexpr int kFast = 3;

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ClosingLine(const std::string& err) {
    const auto end = err.find_last_not_of('\n');
    const auto start = err.rfind('\n', end);
    return err.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

class DspctlFleetTest : public ::testing::Test {
protected:
    std::filesystem::path Registry() const { return m_dir.Path() / "registry"; }
    std::string File(const std::string& name) const { return (m_dir.Path() / name).string(); }

    void Start(std::vector<std::string> args) {
        ASSERT_TRUE(simtest::StartSim(m_dir, args, m_sim, m_strPort));
    }
    // Three fresh units kept in a state file; returns the file's bytes before any command.
    std::string StartThree(const std::string& state, std::vector<std::string> more = {}) {
        simtest::SaveFreshUnits(state, {3, 5, 7});
        std::vector<std::string> args = {"--ids", "3,5,7", "--state", state};
        args.insert(args.end(), more.begin(), more.end());
        Start(args);
        return FileBytes(state);
    }
    RunResult Run(const std::string& command, std::vector<std::string> rest,
                  std::vector<std::string> pacing = {"--pacing", "fast"}) {
        std::vector<std::string> args = {command, "--port", m_strPort};
        args.insert(args.end(), pacing.begin(), pacing.end());
        args.insert(args.end(), rest.begin(), rest.end());
        return RunDspctl(args, kFast, Registry().string(), std::chrono::seconds(100));
    }
    std::string SaveEdited(const std::string& name) {
        CAudio_Data program;
        program.SetName("Tower");
        program.GetOut(0).SetGain(130);
        program.GetOut(3).SetDelay(250);
        program.GetIn(1).GetBand(2).SetGainIndex(200);
        EXPECT_TRUE(SaveProgramFile(File(name), program));
        return File(name);
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPort;
};

// Unit 5 stores output 1's gain one off on the first two writes: the send and its second try.
TEST_F(DspctlFleetTest, FailedUnitPutsEveryUnitBackUnlessKeepGoing) {
    struct Case {
        bool keepGoing;
        std::vector<std::string> states; // per unit 3, 5, 7
    };
    for (const Case& c : {Case{false, {"put back", "put back", "unchanged"}},
                          Case{true, {"changed", "failed", "changed"}}}) {
        SCOPED_TRACE(c.keepGoing ? "keep going" : "roll back");
        const std::string state = File(c.keepGoing ? "kg.bin" : "rb.bin");
        const std::string before = StartThree(state, {"--alter-write", "4:9:2@5"});
        const std::string edited = SaveEdited("edited.dia");
        std::vector<std::string> args = {"--id", "3,5,7", edited};
        if (c.keepGoing)
            args.insert(args.begin(), "--keep-going");
        const RunResult r = Run("write", args);
        EXPECT_EQ(r.code, 1) << r.err;
        const std::vector<int> ids = {3, 5, 7};
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_NE(r.out.find(std::to_string(ids[i]) + '\t' + c.states[i]), std::string::npos)
                << r.out;
        EXPECT_NE(r.out.find("5\t" + std::string(c.keepGoing ? "failed" : "put back") +
                             "\tdiffers after a second send: Output 1 Gain"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("write device 5"), std::string::npos) << "progress names the unit";
        // What each held, in a file named by unit and time: an earlier run's is never replaced.
        for (const int id : ids) {
            const std::string prefix = "write-before-id" + std::to_string(id) + "-";
            int files = 0;
            for (const auto& e : std::filesystem::directory_iterator(m_dir.Path()))
                if (e.path().filename().string().rfind(prefix, 0) == 0) {
                    ++files;
                    CAudio_Data held;
                    EXPECT_TRUE(LoadProgramFile(e.path(), held)) << e.path();
                }
            EXPECT_EQ(files, c.keepGoing ? 2 : 1) << prefix;
        }

        if (c.keepGoing) {
            // The units that took the program hold it; only the failing one differs.
            const RunResult v = Run("verify", {"--id", "3,5,7", edited});
            EXPECT_EQ(v.code, 1) << v.err;
            EXPECT_EQ(v.out.find("device 3"), std::string::npos) << v.out;
            EXPECT_EQ(v.out.find("device 7"), std::string::npos) << v.out;
            EXPECT_NE(v.out.find("device 5\tOutput 1 Gain"), std::string::npos) << v.out;
        }
        ASSERT_EQ(m_sim->Stop(), 0); // writes the state file
        EXPECT_NE(std::filesystem::last_write_time(state), std::filesystem::file_time_type{});
        if (c.keepGoing)
            EXPECT_NE(FileBytes(state), before);
        else
            EXPECT_EQ(FileBytes(state), before) << "every unit holds what it held before";
    }
}

// store and restore put back the stored programs they changed, names included.
TEST_F(DspctlFleetTest, StoreAndRestorePutBackTheSlotsTheyChanged) {
    auto bank = std::make_unique<ProgramBankArray>();
    for (CAudio_Data& program : *bank) {
        program.SetName("Bank");
        program.GetOut(0).SetGain(130);
    }
    const std::string bankFile = File("bank.dat");
    ASSERT_TRUE(SaveBankFile(bankFile, *bank));
    const std::string edited = SaveEdited("edited.dia");
    // Each send of a restore writes output 1 of all 30 slots: the fault covers both sends.
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"4:9:2@5", {"store", "--slot", "3", "--id", "3,5,7", edited}},
        {"4:9:60@5", {"restore", "--id", "3,5,7", bankFile}},
    };
    for (const auto& [fault, command] : commands) {
        SCOPED_TRACE(command[0]);
        const std::string state = File(command[0] + ".bin");
        const std::string before = StartThree(state, {"--alter-write", fault});
        const RunResult r = Run(command[0], {command.begin() + 1, command.end()});
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.out.find("3\tput back\n5\tput back\tdiffers after a second send"),
                  std::string::npos)
            << r.out;
        ASSERT_EQ(m_sim->Stop(), 0);
        EXPECT_TRUE(FileBytes(state) == before) << "the simulator's memory changed";
    }
}

// A unit that does not answer the first read stops the command before anything is sent.
TEST_F(DspctlFleetTest, AnUnreadUnitStopsTheCommandBeforeAnySend) {
    const std::string state = File("state.bin");
    const std::string before = StartThree(state);
    const RunResult r = Run("write", {"--id", "3,9", SaveEdited("edited.dia")});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "3\tunchanged\n9\tfailed\tnot read, nothing sent: no answer from device 9 on " +
                         m_strPort + " (Unable to Open COM-Port)\n");
    EXPECT_EQ(r.err.find("sending"), std::string::npos) << r.err;
    ASSERT_EQ(m_sim->Stop(), 0);
    EXPECT_EQ(FileBytes(state), before);
}

// Ctrl+C while unit 5 is sent ends the run, with --keep-going too; without it what the run
// touched is put back.
TEST_F(DspctlFleetTest, CtrlCStopsTheRun) {
    for (const bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "keep going" : "roll back");
        const std::string state = File(keepGoing ? "kg.bin" : "rb.bin");
        // Late replies stretch unit 5's send to several seconds, so that the signal lands in
        // it even on a loaded machine.
        const std::string before = StartThree(state, {"--reply-delay", "120"});
        std::vector<std::string> args = {"write", "--port", m_strPort, "--pacing", "fast", "--id",
                                         "3,5,7", SaveEdited("edited.dia")};
        if (keepGoing)
            args.push_back("--keep-going");
        dspctltest::DspctlProcess p(args, 1, Registry().string());
        ASSERT_TRUE(p.WaitForError("device 5: sending", std::chrono::seconds(60)));
        // Its transfer's own progress: the port is open and the send under way.
        ASSERT_TRUE(p.WaitForError("write device 5: ", std::chrono::seconds(60),
                                   p.ErrorFind("device 5: sending")));
        p.Signal(SIGINT);
        const RunResult r = p.Wait(std::chrono::seconds(60));
        EXPECT_EQ(r.code, 130) << r.err;
        EXPECT_NE(r.out.find(keepGoing ? "3\tchanged" : "3\tput back"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string(keepGoing ? "5\tfailed" : "5\tput back") +
                             "\tinterrupted"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("7\tunchanged"), std::string::npos) << r.out;
        EXPECT_NE(ClosingLine(r.err).find("; interrupted"), std::string::npos) << r.err;
        ASSERT_EQ(m_sim->Stop(), 0);
        if (keepGoing)
            EXPECT_NE(FileBytes(state), before);
        else
            EXPECT_EQ(FileBytes(state), before);
    }
}

TEST_F(DspctlFleetTest, CompareListsEachUnitsValueWhereTheyDiffer) {
    Start({"--ids", "3,5,7"});
    const std::string edited = SaveEdited("edited.dia");
    ASSERT_EQ(Run("write", {"--id", "5", edited}).code, 0);

    RunResult r = Run("compare", {"--id", "3,7"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "identical\n");

    r = Run("compare", {"--id", "3,5,7"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("Output 1 Gain: device 3 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", device 5 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Output 4 Delay:"), std::string::npos) << r.out;

    r = Run("compare", {"--id", "3,5,7", "--json"});
    EXPECT_EQ(r.code, 1) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_FALSE(j.at("identical").get<bool>());
    ASSERT_FALSE(j.at("differences").empty());
    const auto& gain = j.at("differences").at(0);
    EXPECT_EQ(gain.at("values").at("3"), gain.at("values").at("7"));
    EXPECT_NE(gain.at("values").at("3"), gain.at("values").at("5"));
}

TEST_F(DspctlFleetTest, CheckFindsTheOneSettingChangedSinceTheSeal) {
    Start({"--ids", "3,5"});
    const std::string seal = File("venue.seal");
    RunResult r = Run("seal", {"--id", "3,5", "-o", seal});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Run("check", {seal});
    EXPECT_EQ(r.code, 0) << r.err << r.out;

    const std::string live = File("live.dia");
    ASSERT_EQ(Run("read", {"--id", "5", "-o", live}).code, 0);
    CAudio_Data program;
    ASSERT_TRUE(LoadProgramFile(live, program));
    program.GetOut(2).SetGain(static_cast<std::uint8_t>(program.GetOut(2).GetGain() + 10));
    ASSERT_TRUE(SaveProgramFile(live, program));
    ASSERT_EQ(Run("write", {"--id", "5", live}).code, 0);

    r = Run("check", {seal});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "device 5\tlive\tOutput 3 Gain: 0.0 dB -> 1.0 dB\n");
    EXPECT_NE(ClosingLine(r.err).find("1 difference from"), std::string::npos) << r.err;

    // A damaged seal is told apart before the line is read.
    const std::string bytes = FileBytes(seal);
    for (std::size_t at = 0; at < bytes.size(); at += bytes.size() / 23 + 1) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        const std::string damaged = File("damaged.seal");
        std::ofstream(damaged, std::ios::binary) << flipped;
        r = Run("check", {damaged});
        EXPECT_EQ(r.code, 2) << "byte " << at << ": " << r.err;
    }
}

// A seal of the whole line: a unit given another ID is missed, and found as one not sealed.
TEST_F(DspctlFleetTest, CheckOfTheWholeLineFindsAUnitNotSealed) {
    Start({"--ids", "3,5"});
    const std::string seal = File("venue.seal");
    RunResult r = Run("seal", {"--id", "all", "-o", seal});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("the line answers to IDs 3 5"), std::string::npos) << r.err;
    ASSERT_EQ(Run("set-id", {"--id", "5", "9"}).code, 0);
    r = Run("check", {seal});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out.find("device 9\t-\tanswers, but was not sealed\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("device 5\t-\tnot read: no answer from device 5"), std::string::npos)
        << r.out;
}

} // namespace
