// dspctl system on program files: what a script reads.
#include "../sim/DspctlRunner.h"

#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ProgramFile.h"
#include "model/ValueScales.h"
#include "response/FilterMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

namespace dspctl_system_test {

using dspctltest::RunResult;

class DspctlSystemTest : public ::testing::Test {
protected:
    // The same per-test temporary folder as the other dspctl fixtures, removed in TearDown.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dspctl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    RunResult Run(const std::vector<std::string>& args) {
        return dspctltest::RunDspctl(args, 1, (m_dir / "registry").string());
    }

    // Outputs 1 (low-pass) and 2 (high-pass) at 1 kHz from input A; input B feeds nothing.
    std::string TwoWay(int slope, bool invertUpper) {
        // The program is built from defaults and saved as two-way.dia; only routing, the two
        // filters and output 2's polarity are changed.
        auto data = std::make_unique<CAudio_Data>();
        for (int o = 0; o < data->GetOutCount(); ++o)
            data->GetOut(o).SetRoute(o < 2 ? 0x1 : 0x0);
        for (CFilter* f : {&data->GetOut(0).GetLowPass(), &data->GetOut(1).GetHighPass()}) {
            f->SetSlope(slope);
            // FreqToIndex picks the program's frequency step code for 1 kHz, giving both sides the
            // same corner.
            f->SetFreqIndex(FreqToIndex(1000.0));
        }
        // Going by the tests below, 1 leaves output 2 as it is and 0 inverts it.
        data->GetOut(1).SetPolarity(invertUpper ? 0 : 1);
        const std::string path = (m_dir / "two-way.dia").string();
        EXPECT_TRUE(SaveProgramFile(path, *data));
        return path;
    }

    std::filesystem::path m_dir;
};

} // namespace dspctl_system_test

using namespace dspctl_system_test;

// A second-order Linkwitz-Riley pair in phase cancels at its corner; inverting one side fixes it.
TEST_F(DspctlSystemTest, JsonNamesTheNullAndTheInversion) {
    const std::string file = TwoWay(kSlope12dB, false);
    // --input A limits the report to input A, so inputs holds one entry.
    const RunResult r = Run({"system", file, "--json", "--input", "A"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Standard error carries only the closing line, which counts the junctions found.
    EXPECT_EQ(r.err, "dspctl system: " + file + ": 1 junction\n");
    const auto out = nlohmann::json::parse(r.out);
    ASSERT_EQ(out["inputs"].size(), 1U);
    const auto& a = out["inputs"][0];
    EXPECT_EQ(a["input"], "A");
    // Outputs are numbered from 1 in the JSON, so indices 0 and 1 appear as 1 and 2.
    EXPECT_EQ(a["outputs"], nlohmann::json::array({1, 2}));
    ASSERT_EQ(a["junctions"].size(), 1U);
    const auto& j = a["junctions"][0];
    EXPECT_EQ(j["lower"], 1);
    EXPECT_EQ(j["upper"], 2);
    EXPECT_EQ(j["low_pass"]["slope"], "12dB");
    EXPECT_EQ(j["high_pass"]["family"], "Lin-Ril");
    EXPECT_NEAR(j["now"]["crossover_hz"].get<double>(), 1000.0, 1.0);
    // Both second-order sides are about -6 dB at 1 kHz but 180 degrees apart there, so the sum
    // falls far below either.
    EXPECT_LT(j["now"]["sum_db"].get<double>(), -30.0);
    EXPECT_EQ(j["suggestion"]["change"], true);
    // The suggestion is a polarity change with no delay step.
    EXPECT_EQ(j["suggestion"]["polarity"], "POL--");
    EXPECT_EQ(j["suggestion"]["delay_position"], 0);
    // In phase again the pair sums to the level of one output in its pass band: both are
    // -6.02 dB at the corner (1 / (1 + j)^2), the sum 0 dB.
    EXPECT_NEAR(j["suggestion"]["reached"]["sum_db"].get<double>(), 20.0 * std::log10(2.0), 0.05);
    // The sum curve: the fine grid, 20 Hz to 20 kHz, with a hole at 1 kHz.
    const auto& sum = a["sum"];
    // hz, db and degrees are parallel arrays of one sum curve.
    ASSERT_EQ(sum["hz"].size(), sum["db"].size());
    ASSERT_EQ(sum["hz"].size(), sum["degrees"].size());
    EXPECT_DOUBLE_EQ(sum["hz"].front().get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(sum["hz"].back().get<double>(), 20000.0);
    // Scans for the lowest level of the sum. It must lie below -20 dB and within 1/48 octave of 1
    // kHz.
    double deepest = 0.0;
    double at = 0.0;
    for (std::size_t i = 0; i < sum["hz"].size(); ++i) {
        if (sum["db"][i].get<double>() < deepest) {
            deepest = sum["db"][i].get<double>();
            at = sum["hz"][i].get<double>();
        }
    }
    EXPECT_LT(deepest, -20.0);
    EXPECT_NEAR(std::log2(at / 1000.0), 0.0, 1.0 / 48.0);
}

TEST_F(DspctlSystemTest, TableForEveryInput) {
    // With fourth-order Linkwitz-Riley sides the two outputs are in phase at the corner, so the
    // table reports a sum there and suggests no change.
    const std::string file = TwoWay(kSlope24dB, false);
    const RunResult r = Run({"system", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Input A: outputs 1, 2\n  outputs 1 and 2: low-pass 1000.0 Hz Lin-Ril "
                         "24dB, high-pass 1000.0 Hz Lin-Ril 24dB\n    now:        crossover "
                         "1000.0 Hz, sum +6.0"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("    suggestion: keep as is\n"), std::string::npos) << r.out;
    // Input B is still listed, with the line saying no output plays it.
    EXPECT_NE(r.out.find("Input B: no output plays it\n"), std::string::npos) << r.out;
}

TEST_F(DspctlSystemTest, Usage) {
    const std::string file = TwoWay(kSlope24dB, false);
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Usage errors exit 2: no file, a file together with --port, --port alone, or an input outside
    // A..D. A missing file is a refused file and exits 1. No case may print anything to standard
    // output.
    const Case cases[] = {
        {{"system"}, 2},
        {{"system", file, "--port", "/dev/null", "--id", "1"}, 2},
        {{"system", "--port", "/dev/null"}, 2},
        {{"system", file, "--input", "E"}, 2},
        {{"system", (m_dir / "missing.dia").string()}, 1},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}
