// dspctl in Fast line pacing against dspsim at the speed of a 9600 baud line, at the real
// periods: the processor ends with the same memory, the files with the same bytes and a faulty
// line with the same outcome as in Standard pacing.
#include "DspctlRunner.h"
#include "SimClient.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using dspctltest::RunDspctl;
using dspctltest::RunResult;

constexpr int kRealPeriods = 1;
const char* const kPacings[] = {"standard", "fast"};

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The closing line of standard error, without the paths each run has its own of.
std::string Verdict(const std::string& err, const std::vector<std::string>& paths) {
    std::string last = err.substr(err.find_last_of('\n', err.size() - 2) + 1);
    for (const std::string& path : paths)
        for (std::size_t at; (at = last.find(path)) != std::string::npos;)
            last.replace(at, path.size(), "PATH");
    return last;
}

class DspctlPacingTest : public ::testing::Test {
protected:
    // A fresh simulator for one run, its memory in `dir`.
    std::string StartSim(const std::filesystem::path& dir, std::vector<std::string> args) {
        std::filesystem::create_directories(dir);
        m_sim = std::make_unique<simtest::SimProcess>(args, dir / "registry", dir / "err.txt");
        const auto path = m_sim->DevicePath();
        EXPECT_TRUE(path) << simtest::ReadText(dir / "err.txt");
        return path.value_or("");
    }
    RunResult Run(const std::filesystem::path& dir, const std::string& port,
                  const std::string& command, const char* pacing, std::vector<std::string> rest) {
        std::vector<std::string> args = {command, "--port", port, "--id", "1", "--pacing", pacing};
        args.insert(args.end(), rest.begin(), rest.end());
        return RunDspctl(args, kRealPeriods, (dir / "registry").string(), std::chrono::seconds(120));
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
};

TEST_F(DspctlPacingTest, FastEndsWithTheSameMemoryAndFilesAsStandard) {
    CAudio_Data program;
    program.SetName("Show");
    program.GetIn(2).SetDelay(77);
    program.GetOut(5).SetGain(12);
    program.GetOut(5).GetBand(3).SetGainIndex(200);
    const std::string source = (m_dir.Path() / "source.dia").string();
    ASSERT_TRUE(SaveProgramFile(source, program));

    struct Result {
        std::string state, live, slots;
    };
    std::map<std::string, Result> results;
    for (const char* pacing : kPacings) {
        SCOPED_TRACE(pacing);
        const auto dir = m_dir.Path() / pacing;
        const std::string state = (dir / "state.bin").string();
        const std::string port = StartSim(dir, {"--baud", "--state", state, "--seed", "1"});
        ASSERT_FALSE(port.empty());
        const RunResult store = Run(dir, port, "store", pacing, {"--slot", "3", source});
        ASSERT_EQ(store.code, 0) << store.err;
        EXPECT_NE(store.err.find("the processor holds what was sent"), std::string::npos);
        const RunResult write = Run(dir, port, "write", pacing, {source});
        ASSERT_EQ(write.code, 0) << write.err;
        const std::string live = (dir / "live.dia").string();
        const RunResult read = Run(dir, port, "read", pacing, {"-o", live});
        ASSERT_EQ(read.code, 0) << read.err;
        const RunResult slots = Run(dir, port, "slots", pacing, {});
        ASSERT_EQ(slots.code, 0) << slots.err;
        ASSERT_EQ(m_sim->Stop(), 0); // writes the state file
        results[pacing] = {FileBytes(state), FileBytes(live), slots.out};
    }
    const Result& fast = results["fast"];
    const Result& standard = results["standard"];
    EXPECT_FALSE(standard.state.empty());
    EXPECT_EQ(fast.state, standard.state);
    EXPECT_EQ(fast.live, standard.live);
    EXPECT_EQ(fast.slots, standard.slots);
    EXPECT_NE(fast.slots.find("3\tShow"), std::string::npos) << fast.slots;
    EXPECT_EQ(std::count(fast.slots.begin(), fast.slots.end(), '\n'), 30);
}

struct FaultCase {
    const char* name;
    std::vector<std::string> sim;
    bool completes;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class DspctlPacingFaultTest : public DspctlPacingTest,
                              public ::testing::WithParamInterface<FaultCase> {};

// A recall of a stored slot (its name and twelve records) under each fault: the exit code,
// the closing line and the file are the same in both pacings.
TEST_P(DspctlPacingFaultTest, FastEndsAsStandardDoes) {
    struct Result {
        int code;
        std::string verdict, file;
    };
    std::map<std::string, Result> results;
    for (const char* pacing : kPacings) {
        SCOPED_TRACE(pacing);
        const auto dir = m_dir.Path() / pacing;
        std::vector<std::string> sim = {"--baud", "--seed", "7"};
        sim.insert(sim.end(), GetParam().sim.begin(), GetParam().sim.end());
        const std::string port = StartSim(dir, sim);
        ASSERT_FALSE(port.empty());
        const std::string out = (dir / "slot.dia").string();
        const RunResult r = Run(dir, port, "recall", pacing, {"--slot", "2", "-o", out});
        results[pacing] = {r.code, Verdict(r.err, {port, out}), FileBytes(out)};
    }
    const Result& fast = results["fast"];
    const Result& standard = results["standard"];
    EXPECT_EQ(standard.code, GetParam().completes ? 0 : 1) << standard.verdict;
    EXPECT_EQ(fast.code, standard.code) << fast.verdict;
    EXPECT_EQ(fast.verdict, standard.verdict);
    EXPECT_EQ(fast.file, standard.file);
    EXPECT_EQ(fast.file.empty(), !GetParam().completes);
}

INSTANTIATE_TEST_SUITE_P(
    LineFaults, DspctlPacingFaultTest,
    ::testing::Values(FaultCase{"clean", {}, true}, FaultCase{"noise", {"--noise"}, true},
                      FaultCase{"split", {"--split", "3"}, true},
                      FaultCase{"lateReplies", {"--reply-delay", "150"}, true},
                      FaultCase{"repliesPastTheRetryLimit", {"--reply-delay", "1300"}, false},
                      FaultCase{"dropped", {"--drop-every", "5"}, false},
                      FaultCase{"badChecksum", {"--bad-checksum-every", "5"}, false},
                      FaultCase{"hangUp", {"--hangup-after", "6"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A search finds the same IDs in both pacings at the real periods, the Fast one giving up the
// silent IDs at its short wait; a processor that answers later than that wait is still found.
TEST(DspctlSearchPacingTest, FastSearchFindsWhatStandardFinds) {
    struct Case {
        std::vector<std::string> sim;
        const char* pacing;
    };
    const std::vector<Case> cases{
        {{"--ids", "3,7", "--baud"}, "standard"},
        {{"--ids", "3,7", "--baud"}, "fast"},
        {{"--ids", "3,7", "--baud", "--reply-delay", "45"}, "fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pacing) + (c.sim.size() > 3 ? " late" : ""));
        simtest::TempDir dir;
        simtest::SimProcess sim(c.sim, dir.Path() / "registry", dir.Path() / "err.txt");
        const auto port = sim.DevicePath();
        ASSERT_TRUE(port) << simtest::ReadText(dir.Path() / "err.txt");
        const RunResult r =
            RunDspctl({"search", "--port", *port, "--from", "2", "--to", "9", "--pacing", c.pacing},
                      kRealPeriods, (dir.Path() / "registry").string(), std::chrono::seconds(60));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "3\n7\n") << r.err;
    }
}

} // namespace
