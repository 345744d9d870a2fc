// dspctl against the tests' own stand-in processor rather than dspsim: a unit that answers every
// request in another processor's name fails as one that answers wrongly does; units that send
// three 0xFF before each answer (the probe's very bytes, for a search) are found and work as
// sound ones; a line that echoes is still refused.
#include "DspctlRunner.h"
#include "SimClient.h"
#include "StandInProcessor.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace standin_test {

using dspctltest::RunDspctl;
using dspctltest::RunResult;

// Periods shortened for the transfers; a search keeps the real ones (see DspctlLineFaultTest).
constexpr int kFast = 5;
constexpr char kEcho[] =
    "the line echoes what is sent (a loopback or a half-duplex adapter without echo suppression)";

class StandInLineTest : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return (m_dir.Path() / name).string(); }

    void SetUp() override {
        CAudio_Data program;
        program.SetName("Stage");
        program.GetOut(2).SetGain(150);
        program.GetOut(5).SetDelay(480);
        program.GetIn(1).GetBand(3).SetGainIndex(260);
        m_strProgram = File("in.dia");
        ASSERT_TRUE(SaveProgramFile(m_strProgram, program));
    }

    // The port and Fast pacing go in front of rest (a search keeps the Standard pace).
    RunResult Run(const standin::StandInProcessor& line, const std::string& command,
                  std::vector<std::string> rest, int divisor = kFast) {
        std::vector<std::string> args = {command, "--port", line.Path()};
        if (command != "search")
            args.insert(args.end(), {"--pacing", "fast"});
        args.insert(args.end(), rest.begin(), rest.end());
        return RunDspctl(args, divisor, File("registry"), std::chrono::seconds(90));
    }

    simtest::TempDir m_dir;
    std::string m_strProgram;
};

struct Attempt {
    const char* name;
    const char* command;
    std::vector<std::string> rest; // "IN" stands for the program file, "OUT" for the output
    int divisor;
    const char* said; // standard error names it
};

std::vector<std::string> Fill(std::vector<std::string> rest, const std::string& in,
                              const std::string& out) {
    for (std::string& a : rest)
        a = a == "IN" ? in : a == "OUT" ? out : a;
    return rest;
}

// Every reply is what device 1 would send, but from device 2 (and so on up the line): nothing
// is taken, each request spends its retries, and every command ends as against a unit that
// answers wrongly, saying where the reply came from.
TEST_F(StandInLineTest, RepliesInAnotherProcessorsNameAnswerNothing) {
    standin::Options o;
    o.answerFromNextId = true;
    const standin::StandInProcessor line(o);
    ASSERT_FALSE(line.Path().empty());
    const Attempt attempts[] = {
        {"read", "read", {"--id", "1", "-o", "OUT"}, kFast,
         "'S' (program name) for slot 30 with 12 bytes from device 2 came back instead"},
        {"write", "write", {"--id", "1", "IN"}, kFast,
         "'T' (accepted) from device 2 came back instead"},
        {"verify", "verify", {"--id", "1", "IN"}, kFast, "from device 2 came back instead"},
        {"search", "search", {"--to", "3"}, 1,
         "ID 1: 's' (search answer) naming ID 1 from device 2 came back instead"},
        {"set_id", "set-id", {"--id", "1", "9"}, kFast,
         "'t' (device ID changed) naming ID 9 from device 10 came back instead"},
        {"several_units", "write", {"--keep-going", "--id", "1,2", "IN"}, kFast,
         "from device 2 came back instead"},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        const int before = line.Requests();
        const RunResult r =
            Run(line, a.command, Fill(a.rest, m_strProgram, File("out.dia")), a.divisor);
        EXPECT_GT(line.Requests(), before) << "the stand-in was asked";
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE((r.err + r.out).find(a.said), std::string::npos) << r.err << r.out;
        EXPECT_EQ(r.err.find("holds what was sent"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(File("out.dia")));
        if (std::string(a.name) == "several_units") {
            EXPECT_NE(r.out.find("1\tfailed"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("2\tfailed"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "") << "nothing is reported as found or set";
        }
    }
}

// Units 2 and 5 put three 0xFF before every answer, as the frame format allows: a search answer
// then reads byte for byte as the probe. They are found, read, written, checked, renumbered and
// written together as sound units are.
TEST_F(StandInLineTest, ThreeFFBeforeEachAnswerIsFoundAndWorks) {
    standin::Options o;
    o.ids = {2, 5};
    o.preamble = 3;
    const standin::StandInProcessor line(o);
    ASSERT_FALSE(line.Path().empty());

    RunResult r = Run(line, "search", {"--to", "6"}, 1);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2\n5\n");

    r = Run(line, "write", {"--id", "2", m_strProgram});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("the processor holds what was sent"), std::string::npos) << r.err;
    r = Run(line, "verify", {"--id", "2", m_strProgram});
    EXPECT_EQ(r.code, 0) << r.err << r.out;

    const std::string out = File("unit2.dia");
    r = Run(line, "read", {"--id", "2", "-o", out});
    EXPECT_EQ(r.code, 0) << r.err;
    CAudio_Data read, sent;
    ASSERT_TRUE(LoadProgramFile(out, read));
    ASSERT_TRUE(LoadProgramFile(m_strProgram, sent));
    EXPECT_EQ(read.GetOut(2).GetGain(), sent.GetOut(2).GetGain());
    EXPECT_EQ(read.GetOut(5).GetDelay(), sent.GetOut(5).GetDelay());

    r = Run(line, "set-id", {"--id", "5", "9"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "9\n");
    r = Run(line, "search", {"--to", "10"}, 1);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2\n9\n");

    // The whole line: searched at the Standard pace over all 250 IDs.
    r = Run(line, "write", {"--id", "all", m_strProgram}, 3);
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_NE(r.err.find("the line answers to IDs 2 9"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("2\tchanged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("9\tchanged"), std::string::npos) << r.out;
}

// A true loopback: the probe comes back, and so does the meter request that follows it, which
// no processor answers with itself.
TEST_F(StandInLineTest, LoopbackIsStillRefused) {
    standin::Options o;
    o.loopback = true;
    const standin::StandInProcessor line(o);
    ASSERT_FALSE(line.Path().empty());
    const Attempt attempts[] = {
        {"search", "search", {"--to", "3"}, 1, kEcho},
        {"read", "read", {"--id", "1", "-o", "OUT"}, kFast, kEcho},
        {"set_id", "set-id", {"--id", "1", "9"}, kFast, kEcho},
        {"whole_line", "write", {"--id", "all", "IN"}, kFast, kEcho},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        const RunResult r =
            Run(line, a.command, Fill(a.rest, m_strProgram, File("out.dia")), a.divisor);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(a.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(File("out.dia")));
    }
}

} // namespace standin_test
