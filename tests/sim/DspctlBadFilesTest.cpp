// Files that are not programs, given to every dspctl command that reads one, with a processor
// on the line that must hear nothing of them.
#include "DspctlRunner.h"
#include "SimClient.h"

#include "model/BadProgramFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace badfiles;
using dspctltest::RunDspctl;
using dspctltest::RunResult;

constexpr int kFast = 5;

class DspctlBadFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(simtest::StartSim(m_dir, {"--ids", "1", "--log", Log().string()}, m_sim,
                                      m_strPort));
    }
    std::filesystem::path Log() const { return m_dir.Path() / "frames.log"; }
    // Returns the path as a string so that it drops straight into an argument list. A second file
    // with the same name replaces the first.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        WriteFile(m_dir.Path() / name, bytes);
        return (m_dir.Path() / name).string();
    }
    // Each run gets a registry inside the test's own directory, passed to RunDspctl alongside the
    // shortened periods.
    RunResult Run(const std::vector<std::string>& args) {
        return RunDspctl(args, kFast, (m_dir.Path() / "registry").string());
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPort;
};

TEST_F(DspctlBadFilesTest, EveryCommandRefusesABadFileInOneLineAndSendsNothing) {
    const std::string good = Write("good.dia", WriteProgramBytes(CAudio_Data{}));
    // Puts the port and ID right after the command name, so {"write", f} becomes {"write",
    // "--port", port, "--id", "1", f}. It needs at least one element in args.
    const auto line = [this](std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--port", m_strPort, "--id", "1"});
        return args;
    };
    // A value out of range goes through the same loader as any other fault: the command that
    // would send it is enough for those.
    const auto commands = [&](const std::string& file) -> std::vector<std::vector<std::string>> {
        // Names ending in .dat are banks, which go to show, to diff against themselves, and to
        // restore. The other files get all five program commands, with diff comparing the good
        // program to the bad one.
        if (file.ends_with(".dat"))
            return {{"show", file}, {"diff", file, file}, line({"restore", file})};
        if (file.find("field") != std::string::npos)
            return {line({"write", file})};
        return {{"show", file},
                {"diff", good, file},
                {"eq", "export", file, "--channel", "out1"},
                line({"write", file}),
                line({"store", "--slot", "3", file})};
    };
    // Program files and bank files are joined so that one loop puts every bad file through its
    // commands.
    std::vector<BadFile> files = BadProgramFiles();
    const std::vector<BadFile> banks = BadBankFiles();
    files.insert(files.end(), banks.begin(), banks.end());
    for (const BadFile& f : files) {
        const std::string path = Write(f.name, f.bytes);
        for (const auto& args : commands(path)) {
            SCOPED_TRACE(args.front() + " " + f.name);
            const RunResult r = Run(args);
            EXPECT_EQ(r.code, 1) << r.err;
            // Exactly one newline on stderr: the refusal is a single line that names the file and
            // gives the expected reason.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(f.name), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(f.expect), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    EXPECT_TRUE(simtest::LoggedRequests(Log()).empty());
}

} // namespace
