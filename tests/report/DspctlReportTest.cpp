#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace reporttest {

namespace fs = std::filesystem;

struct ShellRun {
    int code = -1;
    std::string out;
};

ShellRun Shell(const std::string& command) {
    ShellRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class DspctlReportTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    const fs::path dia = m_Dir / "hall.dia";
    ASSERT_TRUE(SaveProgramFile(dia, program));
    const fs::path pdf = m_Dir / "report.pdf";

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
    for (const char* unit : {" dB", " ms"})
        EXPECT_NE(text.out.find(unit), std::string::npos) << unit;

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
        EXPECT_FALSE(fs::exists(pdf));
    }
}

} // namespace reporttest
