// The file commands of the dspctl program: what a script sees.
#include "../sim/DspctlRunner.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using dspctltest::RunResult;

class DspctlFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dspctl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    RunResult Run(const std::vector<std::string>& args) {
        return dspctltest::RunDspctl(args, 1, Path("registry"));
    }
    std::string Save(const CAudio_Data& program, const std::string& name) {
        EXPECT_TRUE(SaveProgramFile(Path(name), program));
        return Path(name);
    }

    std::filesystem::path m_dir;
};

TEST_F(DspctlFileCommandsTest, DiffNamesTheOneBandThatDiffers) {
    CAudio_Data a;
    const std::string fileA = Save(a, "a.dia");
    a.GetOut(2).GetBand(3).SetFreqIndex(136);
    a.GetOut(2).GetBand(3).SetGainIndex(230);
    const std::string fileB = Save(a, "b.dia");

    RunResult r = Run({"diff", fileA, fileB});
    EXPECT_EQ(r.code, 1) << "programs that differ, as diff(1) says it: " << r.err;
    EXPECT_NE(r.err.find("1 setting differs"), std::string::npos) << r.err;
    EXPECT_EQ(r.out,
              "Output 3\n  Band 4: Parameter OFF 0.0 dB Q 0.30 Bypass -> Parameter 1000.0 Hz "
              "3.0 dB Q 0.30\n");
    r = Run({"diff", "--json", fileA, fileA});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::array());
    EXPECT_EQ(r.err, "dspctl diff: identical\n");
}

TEST_F(DspctlFileCommandsTest, EqExportThenImportRoundTrip) {
    CAudio_Data source;
    source.GetOut(0).GetBand(0).SetFreqIndex(120);
    source.GetOut(0).GetBand(0).SetGainIndex(150);
    source.GetOut(0).GetBand(0).SetQIndex(30);
    source.GetOut(0).GetBand(4).SetType(2);
    source.GetOut(0).GetBand(4).SetFreqIndex(200);
    source.GetOut(0).GetBand(4).SetGainIndex(240);
    const std::string from = Save(source, "from.dia");
    const RunResult exported = Run({"eq", "export", from, "--channel", "out1"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    std::ofstream(Path("eq.txt")) << exported.out;

    const std::string to = Save(CAudio_Data(), "to.dia");
    const RunResult imported = Run({"eq", "import", to, "--channel", "out1", Path("eq.txt")});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Run({"eq", "export", to, "--channel", "out1"}).out, exported.out);
    EXPECT_EQ(Run({"diff", from, to}).out, "");
}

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
        {{"frobnicate"}, 2, "frobnicate"},
        {{}, 2, "subcommand"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("r.dia")));
    EXPECT_EQ(Run({"read", "--help"}).code, 0);
}

} // namespace
