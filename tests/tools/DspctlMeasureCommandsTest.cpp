// dspctl's equaliser fit and predicted response, run as a script runs them.
#include "../sim/DspctlRunner.h"

#include "measure/MeasurementFile.h"
#include "model/CAudio_Data.h"
#include "model/DurableFile.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace dspctl_measure_test {

using dspctltest::RunResult;

// A woofer's measured level every 1/48 octave from 10 Hz: a resonance, a dip and a high-end
// roll-off on a flat response.
std::string WooferText() {
    // The two '*' lines are comment lines for the reader. Data lines follow as comma-separated
    // frequency, level and phase, with the phase always 0.
    std::string text = "* Measurement data measured by a microphone\n* Freq(Hz), SPL(dB), Phase(degrees)\n";
    // Each step multiplies by 2^(1/48), so the loop yields about 48 * log2(2400), roughly 540
    // points, from 10 Hz up to just under 24 kHz.
    for (double f = 10.0; f < 24000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        const auto bump = [f](double hz, double db, double oct) {
            // d is the distance from hz counted in units of oct octaves. At f == hz the bump adds
            // its full db; one oct away it adds exp(-0.5), about 0.61 of it.
            const double d = std::log2(f / hz) / oct;
            return db * std::exp(-0.5 * d * d);
        };
        // On top of an 88 dB base: +6 dB around 150 Hz, -5 dB around 2 kHz, and a fourth-order
        // roll-off. The roll-off term is about -3 dB at 9 kHz and -12.3 dB at 18 kHz (10 log10 of
        // 1 + 16).
        const double db = 88.0 + bump(150, 6, 0.3) + bump(2000, -5, 0.5) - 10.0 * std::log10(1 + std::pow(f / 9000.0, 4));
        text += std::to_string(f) + ", " + std::to_string(db) + ", 0\n";
    }
    return text;
}

class DspctlMeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dspctl-measure-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before any dspctl run reads it. Every test then starts from the same woofer
        // data and a default show.dia.
        std::ofstream(Path("woofer.txt")) << WooferText();
        ASSERT_TRUE(SaveProgramFile(Path("show.dia"), CAudio_Data()));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    RunResult Run(const std::vector<std::string>& args) { return dspctltest::RunDspctl(args, 1, Path("registry")); }
    std::vector<std::uint8_t> Bytes(const std::string& name) const {
        std::vector<std::uint8_t> b;
        // Reads the file's raw bytes with the program-file size cap. Tests compare these bytes
        // before and after a run to see whether dspctl rewrote the file.
        EXPECT_TRUE(ReadRegularFile(Path(name), kMaxProgramFileBytes, b));
        return b;
    }

    std::filesystem::path m_dir;
};

TEST_F(DspctlMeasureTest, FitWritesTheReportedBandsAndThePredictionConfirmsTheReport) {
    // Fits the bands of out2 (output index 1) over 40 Hz to 16 kHz. --json puts the report on
    // standard output, while the closing line goes to standard error.
    const RunResult fit = Run({"eq", "fit", Path("show.dia"), "--channel", "out2", "--measurement",
                               Path("woofer.txt"), "--range", "40-16000", "--json"});
    ASSERT_EQ(fit.code, 0) << fit.err;
    const auto report = nlohmann::json::parse(fit.out);
    // The fit must lower the spread and bring it to 1 dB or less. The test pins the reported low
    // edge at 40.5 Hz, not the 40 asked for, and the high edge at 16000.
    EXPECT_LT(report["after"]["rms_db"].get<double>(), report["before"]["rms_db"].get<double>());
    EXPECT_LE(report["after"]["rms_db"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(report["range"]["low_hz"].get<double>(), 40.5);
    EXPECT_DOUBLE_EQ(report["range"]["high_hz"].get<double>(), 16000.0);
    ASSERT_FALSE(report["bands"].empty());
    EXPECT_NE(fit.err.find("written to " + Path("show.dia")), std::string::npos) << fit.err;

    // The file holds exactly the reported bands on out2, and nothing else changed.
    auto program = std::make_unique<CAudio_Data>();
    ASSERT_TRUE(LoadProgramFile(Path("show.dia"), *program));
    auto fresh = std::make_unique<CAudio_Data>();
    for (const auto& b : report["bands"]) {
        // Band numbers in the report count from 1, while GetBand takes a slot counted from 0.
        const int slot = b["band"].get<int>() - 1;
        const CFilter& band = program->GetOut(1).GetBand(slot);
        EXPECT_EQ(band.GetFreqIndex(), b["freq_index"].get<int>());
        EXPECT_EQ(band.GetGainCode(), b["gain_code"].get<int>());
        EXPECT_EQ(band.GetBypass(), 0);
        // Copies each reported band onto a default program. Equal serialised bytes below then
        // prove the fit changed nothing beyond those bands.
        fresh->GetOut(1).GetBand(slot).CopyFrom(band);
    }
    EXPECT_EQ(WriteProgramBytes(*program), WriteProgramBytes(*fresh));

    // The predicted response of the fitted file, read back as an FRD file: its spread over the
    // range is the report's RMS (to the FRD's 0.001 dB).
    const RunResult predicted = Run({"eq", "predict", Path("show.dia"), "--channel", "out2", "-m",
                                     Path("woofer.txt"), "-o", Path("out2.frd")});
    ASSERT_EQ(predicted.code, 0) << predicted.err;
    FrequencyCurve frd;
    // The FRD file is read back with default reading options.
    ASSERT_TRUE(ReadCurveFile(Path("out2.frd"), {}, frd));
    std::vector<double> inRange;
    // Keeps the same span the report used. The count must match the report's point count, or the
    // spread below would be taken over different points.
    for (std::size_t i = 0; i < frd.Size(); ++i)
        if (frd.freq[i] >= 40.5 && frd.freq[i] <= 16000.0)
            inRange.push_back(frd.db[i]);
    ASSERT_EQ(static_cast<int>(inRange.size()), report["range"]["points"].get<int>());
    double mean = 0.0;
    for (double v : inRange)
        mean += v;
    mean /= static_cast<double>(inRange.size());
    double sq = 0.0;
    for (double v : inRange)
        sq += (v - mean) * (v - mean);
    // This is the population standard deviation (divide by n) around the mean level. Matching
    // after.rms_db to 1e-3 dB means the report measures spread about the mean, not distance from 0
    // dB.
    EXPECT_NEAR(std::sqrt(sq / static_cast<double>(inRange.size())), report["after"]["rms_db"].get<double>(), 1e-3);
}

// One row of the refusal table. name becomes the test's name, extra is appended to the eq fit
// arguments, code is the expected exit code and expected is a substring of standard error.
struct Refusal {
    const char* name;
    std::vector<std::string> extra;
    std::string measurement; // text of the measurement file
    int code;
    std::string expected;
};

class DspctlMeasureRefusals : public DspctlMeasureTest, public ::testing::WithParamInterface<Refusal> {};

// Each case writes its own m.txt, runs the fit, and checks the exit code, the message and that
// show.dia keeps exactly its bytes.
TEST_P(DspctlMeasureRefusals, LeaveTheFileAsItWas) {
    const Refusal& c = GetParam();
    std::ofstream(Path("m.txt")) << c.measurement;
    const auto before = Bytes("show.dia");
    std::vector<std::string> args{"eq", "fit", Path("show.dia"), "--measurement", Path("m.txt")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_EQ(Bytes("show.dia"), before);
}

// Exit code 1 marks a measurement file refused for its content. Exit code 2 marks bad usage: an
// input channel, a reversed range, a malformed tilt or a smoothing value the fit does not take.
INSTANTIATE_TEST_SUITE_P(
    Table, DspctlMeasureRefusals,
    ::testing::Values(
        Refusal{"NotRising", {"-c", "out1"}, "20 1\n40 1\n100 2\n90 2\n", 1, "m.txt: line 4: frequency \"90\""},
        Refusal{"DecimalComma", {"-c", "out1"}, "20,5;1\n", 1, "line 1: decimal comma"},
        Refusal{"Input", {"-c", "in1"}, "20 1\n40 1\n", 2, "belong to an output"},
        Refusal{"Range", {"-c", "out1", "--range", "5000-100"}, "20 1\n20000 1\n", 2, "LO-HI"},
        Refusal{"Tilt", {"-c", "out1", "--target", "tilt:x"}, "20 1\n20000 1\n", 2, "tilt:DB_PER_DECADE"},
        Refusal{"Smooth", {"-c", "out1", "--smooth", "5"}, "20 1\n20000 1\n", 2, "smoothing"},
        Refusal{"FewPoints", {"-c", "out1"}, "1000 1\n1100 1\n", 1, "only 4 measured points"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace dspctl_measure_test
