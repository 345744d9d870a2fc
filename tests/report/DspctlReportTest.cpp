/*
 * Runs the dspctl tool as a separate process to turn a saved program file into a PDF report, then
 * checks that report with pdftotext and pdftoppm. The first test builds a CAudio_Data with named
 * channels and a few filter settings and saves it with SaveProgramFile. It then makes the report,
 * searches the extracted text for names, section titles, units and values, and renders the pages
 * to check that they are not blank and that the graph page has coloured curves. The second test
 * checks the exit codes for a bad file and for a missing source, and that no PDF is written. Each
 * test uses its own temporary directory, which TearDown removes.
 */
#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"
#include "response/FilterMath.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace reporttest {

namespace fs = std::filesystem;

// Holds one command's exit status and its merged output. The code stays -1 when popen fails or the
// process does not exit normally.
struct ShellRun {
    int code = -1;
    std::string out;
};

ShellRun Shell(const std::string& command) {
    ShellRun r;
    // Appending 2>&1 folds error output into out, so a failed ASSERT prints the tool's messages.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A process ended by a signal has no exit status, so it reports -1 and not a misleading code.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Pixels of a binary PPM (as pdftoppm writes it) whose channels differ widely: the curves'
// colours, not the grey grid or the black text.
int ColouredPixels(const fs::path& ppm) {
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // This skips the single whitespace byte after the header's max value; without it every pixel
    // would be read one byte off.
    in.get();
    // Only 8-bit P6 is accepted. Anything else, or a short header, gives -1, which then fails the
    // greater-than-200 check.
    if (magic != "P6" || w <= 0 || h <= 0 || max != 255)
        return -1;
    int count = 0;
    for (int i = 0; i < w * h; ++i) {
        unsigned char rgb[3] = {};
        if (!in.read(reinterpret_cast<char*>(rgb), 3))
            return -1;
        // A spread above 50 between the largest and smallest channel marks a strong colour. Greys
        // and black have near-equal channels, so they are not counted.
        if (std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) > 50)
            ++count;
    }
    return count;
}

class DspctlReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable.
        char dir[] = "/tmp/dspreportXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

// Names within the processor's length, each found in the text: a witness outside the code
// that wrote the report.
TEST_F(DspctlReportTest, APdfOfAProgramFileHoldsEveryChannelAndItsSettingsInUnits) {
    CAudio_Data program;
    program.SetName("Hall East");
    const char* inputs[] = {"Mic L", "Mic R", "Playback", "Spare In"};
    const char* outputs[] = {"Sub L", "Sub R", "Top L", "Top R",
                             "Fill", "Ring", "Monitor", "Lobby"};
    for (int i = 0; i < 4; ++i)
        program.GetIn(i).SetName(inputs[i]);
    for (int o = 0; o < 8; ++o)
        program.GetOut(o).SetName(outputs[o]);
    // A two-way split at 1 kHz on outputs 3 and 4, and a band cut on input A: settings in Hz.
    program.GetOut(2).GetLowPass().SetSlope(kSlope24dB);
    program.GetOut(2).GetLowPass().SetFreqIndex(FreqToIndex(1000.0));
    program.GetOut(3).GetHighPass().SetSlope(kSlope24dB);
    program.GetOut(3).GetHighPass().SetFreqIndex(FreqToIndex(1000.0));
    program.GetIn(0).GetEQ().GetAt(0).SetFreqIndex(FreqToIndex(250.0));
    program.GetIn(0).GetEQ().GetAt(0).SetGainIndex(kGainCodeZeroDb - 60);
    const fs::path dia = m_Dir / "hall.dia";
    ASSERT_TRUE(SaveProgramFile(dia, program));
    const fs::path pdf = m_Dir / "report.pdf";

    // Paths are joined without quotes, which works because the mkdtemp directory and the file
    // names contain no spaces.
    const ShellRun made = Shell(std::string(DSPCTL_PATH) + " report " + dia.string() + " -o " + pdf.string());
    ASSERT_EQ(made.code, 0) << made.out;
    const ShellRun text = Shell("pdftotext -layout " + pdf.string() + " -");
    ASSERT_EQ(text.code, 0) << text.out;
    EXPECT_NE(text.out.find("Commissioning report"), std::string::npos);
    EXPECT_NE(text.out.find("Hall East"), std::string::npos);
    for (const char* name : inputs)
        EXPECT_NE(text.out.find(name), std::string::npos) << name;
    for (const char* name : outputs)
        EXPECT_NE(text.out.find(name), std::string::npos) << name;
    // Every channel's section, and settings in the fields' own units.
    for (const char* section : {"Input A", "Input D", "Output 1", "Output 8"})
        EXPECT_NE(text.out.find(section), std::string::npos) << section;
    for (const char* unit : {" dB", " ms", " Hz"})
        EXPECT_NE(text.out.find(unit), std::string::npos) << unit;
    for (const char* setting : {"1000", "250", "-6.0 dB"})
        EXPECT_NE(text.out.find(setting), std::string::npos) << setting;

    // The pages render, and the graph page is not blank.
    const ShellRun pages = Shell("pdftoppm -r 40 -png " + pdf.string() + " " + (m_Dir / "page").string());
    ASSERT_EQ(pages.code, 0) << pages.out;
    int count = 0;
    for (const auto& e : fs::directory_iterator(m_Dir))
        if (e.path().filename().string().rfind("page", 0) == 0) {
            ++count;
            EXPECT_GT(fs::file_size(e.path()), 2000u) << e.path();
        }
    EXPECT_GE(count, 2);

    // The second page holds the outputs' graphs alone; their curves are drawn.
    const ShellRun graphs = Shell("pdftoppm -r 72 -f 2 -l 2 -singlefile " + pdf.string() + " " +
                                  (m_Dir / "graphs").string());
    ASSERT_EQ(graphs.code, 0) << graphs.out;
    EXPECT_GT(ColouredPixels(m_Dir / "graphs.ppm"), 200);
}

TEST_F(DspctlReportTest, ABadInputOrNoSourceWritesNoReport) {
    const fs::path bad = m_Dir / "bad.dia";
    std::ofstream(bad) << "not a program";
    const fs::path pdf = m_Dir / "out.pdf";
    const struct {
        std::string args;
        int code;
    } cases[] = {{"report " + bad.string() + " -o " + pdf.string(), 1},
                 {"report -o " + pdf.string(), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ShellRun r = Shell(std::string(DSPCTL_PATH) + " " + c.args);
        EXPECT_EQ(r.code, c.code) << r.out;
        // The same PDF path is checked after both cases, so neither run may create it.
        EXPECT_FALSE(fs::exists(pdf));
    }
}

} // namespace reporttest
