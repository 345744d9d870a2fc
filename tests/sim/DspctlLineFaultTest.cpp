// dspctl against a processor that answers wrongly: every command ends at the retry limit with
// exit 1, leaves no file behind and says what came back.
#include "DspctlRunner.h"
#include "SimClient.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using dspctltest::RunDspctl;
using dspctltest::RunResult;

constexpr int kFast = 5; // periods shortened (test-only); the retry limit counts the same ticks
constexpr char kEcho[] =
    "the line echoes what is sent (a loopback or a half-duplex adapter without echo suppression)";

struct FaultRun {
    const char* command; // read, write, store, search, set-id or meters
    const char* said;    // what standard error must name
};

struct LineFault {
    const char* name;
    std::vector<std::string> sim;
    std::vector<FaultRun> runs;
};

const LineFault kFaults[] = {
    {"refuses_everything",
     {"--u-all"},
     {{"read", "'U' (not accepted) at every try"},
      {"write", "refused the program name of the running settings"},
      {"store", "refused the program name of slot 2"},
      {"search", "ID 1: 'U' (not accepted) came back instead of a search answer"},
      {"set-id", "refused the change of the device ID to 9"}}},
    {"echoes", {"--echo"}, {{"read", kEcho}, {"write", kEcho}, {"store", kEcho},
                            {"search", kEcho}, {"set-id", kEcho}}},
    {"stray_t",
     {"--stray-t", "1"},
     {{"read", "'t' (device ID changed) naming ID 1 came back instead"},
      {"write", "'t' (device ID changed) naming ID 1 came back instead"},
      {"store", "'t' (device ID changed) naming ID 1 came back instead"},
      {"search", "ID 1: 't' (device ID changed) naming ID 1 came back instead"},
      // The unit took the change before the stray reply, so the retries meet silence.
      {"set-id", "'t' (device ID changed) naming ID 10 came back instead"}}},
    {"wrong_kind",
     {"--wrong-reply", "1"},
     {{"read", "'T' (accepted) came back instead"},
      {"write", "'W' (meter levels) with 12 bytes came back instead"},
      {"store", "'W' (meter levels) with 12 bytes came back instead"},
      {"search", "ID 1: 'T' (accepted) came back instead"},
      {"set-id", "'T' (accepted) came back instead"}}},
    {"short_interface_names",
     {"--short-reply", "u"},
     {{"read", "'u' (interface names) with 49 bytes came back instead"}}},
    {"name_for_slot_31",
     {"--short-reply", "S"},
     {{"read", "'S' (program name) for slot 31 with 12 bytes came back instead"}}},
    {"search_answer_without_id",
     {"--short-reply", "s"},
     {{"search", "ID 1: 's' (search answer) naming no ID came back instead"}}},
    {"id_change_without_id",
     {"--short-reply", "t"},
     {{"set-id", "'t' (device ID changed) naming no ID came back instead"}}},
    {"short_meters",
     {"--short-reply", "W"},
     {{"meters", "'W' (meter levels) with 11 bytes came back instead"}}},
};

void PrintTo(const LineFault& f, std::ostream* os) {
    *os << f.name;
}

class DspctlLineFaultTest : public ::testing::TestWithParam<LineFault> {
protected:
    std::string File(const std::string& name) const { return (m_dir.Path() / name).string(); }

    std::vector<std::string> Args(const std::string& command, const std::string& port) {
        const std::string out = File("out.dia");
        if (command == "search")
            return {"search", "--port", port, "--to", "3"};
        std::vector<std::string> args = {command, "--port", port, "--id", "1"};
        if (command == "read")
            args.insert(args.end(), {"-o", out});
        else if (command == "write")
            args.push_back(m_strProgram);
        else if (command == "store")
            args.insert(args.end(), {"--slot", "2", m_strProgram});
        else if (command == "set-id")
            args.push_back("9");
        return args;
    }

    simtest::TempDir m_dir;
    std::string m_strProgram;
};

TEST_P(DspctlLineFaultTest, EndsAtTheRetryLimitNamingWhatCameBack) {
    CAudio_Data program;
    program.SetName("Show");
    m_strProgram = File("in.dia");
    ASSERT_TRUE(SaveProgramFile(m_strProgram, program));
    std::vector<std::string> sim = GetParam().sim;
    sim.insert(sim.end(), {"--ids", "1"});
    simtest::SimProcess process(sim, m_dir.Path() / "registry", m_dir.Path() / "err.txt");
    const auto port = process.DevicePath();
    ASSERT_TRUE(port) << simtest::ReadText(m_dir.Path() / "err.txt");

    for (const FaultRun& run : GetParam().runs) {
        SCOPED_TRACE(run.command);
        // Bounded well above the retry limit: a command that ran on for ever would be killed.
        // A probe has four 30 ms ticks to be answered: shortened, a busy machine misses them.
        const int divisor = std::string(run.command) == "search" ? 1 : kFast;
        const RunResult r = RunDspctl(Args(run.command, *port), divisor,
                                      (m_dir.Path() / "registry").string(), std::chrono::seconds(30));
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(run.said), std::string::npos) << r.err;
        if (std::string(run.command) != "meters") { // it prints the levels it started with
            EXPECT_EQ(r.out, "") << "nothing is reported as found or set";
        }
        EXPECT_FALSE(std::filesystem::exists(File("out.dia")));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DspctlLineFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
