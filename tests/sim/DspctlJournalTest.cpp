// dspctl's journal: every command that sends to a processor leaves its line, and `journal`
// prints them filtered.
#include "DspctlRunner.h"
#include "SimClient.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using dspctltest::RunResult;

constexpr int kFast = 3; // shortened periods, as the other dspctl tests against dspsim use

class DspctlJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any earlier XDG_STATE_HOME is kept so that TearDown can restore it. The variable then
        // points into the test's directory for every dspctl run, so the journal checks start from
        // an empty state directory. The simulator answers only to ID 3.
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_oldState = old;
        ::setenv("XDG_STATE_HOME", (m_dir.Path() / "state").c_str(), 1);
        ASSERT_TRUE(simtest::StartSim(m_dir, {"--ids", "3"}, m_sim, m_strPort));
    }
    // setenv changes the whole test process, so the old value is put back, or the variable is
    // removed if there was none, before the next test.
    void TearDown() override {
        if (m_oldState)
            ::setenv("XDG_STATE_HOME", m_oldState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    RunResult Run(std::vector<std::string> args) {
        return dspctltest::RunDspctl(args, kFast, (m_dir.Path() / "registry").string());
    }
    RunResult OnLine(const std::string& command, int id, std::vector<std::string> rest) {
        std::vector<std::string> args = {command, "--port", m_strPort, "--id", std::to_string(id)};
        args.insert(args.end(), rest.begin(), rest.end());
        return Run(args);
    }
    // Prepends "journal --json" and parses each output line as one JSON object. A failed journal
    // run is recorded as a failure but still returns the lines it could parse.
    std::vector<nlohmann::json> JsonLines(std::vector<std::string> args) {
        args.insert(args.begin(), {"journal", "--json"});
        const RunResult r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<nlohmann::json> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    simtest::TempDir m_dir;
    std::optional<std::string> m_oldState;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPort;
};

TEST_F(DspctlJournalTest, EachSendLeavesOneLineAndTheFilterPicksThem) {
    CAudio_Data program;
    program.SetName("Tour");
    const std::string file = (m_dir.Path() / "tour.dia").string();
    ASSERT_TRUE(SaveProgramFile(file, program));

    ASSERT_EQ(OnLine("read", 3, {"-o", (m_dir.Path() / "r.dia").string()}).code, 0);
    ASSERT_EQ(OnLine("write", 3, {file}).code, 0);
    ASSERT_EQ(OnLine("store", 3, {"--slot", "4", "--name", "Four", file}).code, 0);
    ASSERT_EQ(OnLine("recall", 3, {"--slot", "4"}).code, 0);
    ASSERT_EQ(OnLine("delete", 3, {"--slot", "4"}).code, 0);
    ASSERT_EQ(OnLine("set-id", 3, {"--no-verify", "8"}).code, 0);
    // Seven commands leave six lines. The read leaves none, and the write to ID 9 exits 1 but is
    // still journaled with the result "failed". set-id moves unit 3 to ID 8, so nothing after it
    // answers to 3.
    ASSERT_EQ(OnLine("write", 9, {"--no-verify", file}).code, 1) << "nobody answers to 9";

    struct Expected {
        const char* action;
        int id;
        int slot;
        const char* program;
        const char* result;
    };
    const std::vector<Expected> expected{
        {"write", 3, 0, "Tour", ""},  {"store", 3, 4, "Four", ""}, {"recall", 3, 4, "Four", ""},
        {"delete", 3, 4, "", ""},     {"set-id", 3, 0, "", ""},    {"write", 9, 0, "Tour", "failed"}};
    const std::vector<nlohmann::json> all = JsonLines({});
    ASSERT_EQ(all.size(), expected.size()) << "a read sends no change";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const nlohmann::json& j = all[i];
        const Expected& e = expected[i];
        EXPECT_EQ(j["action"], e.action) << i;
        EXPECT_EQ(j["port"], m_strPort) << i;
        EXPECT_EQ(j["id"], e.id) << i;
        EXPECT_EQ(j.value("slot", 0), e.slot) << i;
        EXPECT_EQ(j.value("program", ""), e.program) << i;
        EXPECT_EQ(j.value("result", ""), e.result) << i;
    }
    EXPECT_EQ(all[0]["file"], file);
    // The set-id line, the fifth, records both IDs as strings, not numbers.
    EXPECT_EQ(all[4]["old"], "3");
    EXPECT_EQ(all[4]["new"], "8");

    // Filtering by ID 9 keeps only the failed write. A date far in the future keeps nothing.
    EXPECT_EQ(JsonLines({"--id", "9"}).size(), 1U);
    EXPECT_TRUE(JsonLines({"--since", "2999-01-01"}).empty());
    const RunResult text = Run({"journal", "--id", "3"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("store slot 4 program \"Four\" file " + file), std::string::npos)
        << text.out;
    // "yesterday" is not a date the journal accepts, so it exits with usage code 2.
    EXPECT_EQ(Run({"journal", "--since", "yesterday"}).code, 2);
}

// A command on several units leaves one line for each unit it sent to.
TEST_F(DspctlJournalTest, EveryUnitOfASeveralUnitCommandLeavesItsLine) {
    CAudio_Data program;
    program.SetName("Array");
    const std::string file = (m_dir.Path() / "array.dia").string();
    ASSERT_TRUE(SaveProgramFile(file, program));
    // "all" reaches only unit 3, the single unit the simulator holds. The unit's program is read
    // first, and that read must leave no line of its own.
    const RunResult r = Run({"write", "--port", m_strPort, "--id", "all", file});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const std::vector<nlohmann::json> all = JsonLines({});
    ASSERT_EQ(all.size(), 1U) << "the read of what the unit held sends nothing";
    EXPECT_EQ(all[0]["action"], "write");
    EXPECT_EQ(all[0]["id"], 3);
    EXPECT_EQ(all[0].value("program", ""), "Array");
    EXPECT_EQ(all[0].value("result", ""), "");
}

} // namespace
