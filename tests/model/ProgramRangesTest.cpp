/*
 * Tests that program and bank files are checked for out-of-range settings when loaded, and that
 * files the console saves always load back. The fixture makes a fresh temporary directory before
 * each test and deletes it afterwards, and Write puts a file's bytes there and returns its path. A
 * refused load must leave the target program or bank byte-for-byte unchanged. FindRangeFaults
 * lists every fault in a program, and DescribeRangeFaults turns that list into text that names
 * only up to a given number of them.
 */
#include "model/ProgramRanges.h"

#include "BadProgramFiles.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace badfiles;

namespace {

class ProgramRangesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char dirTemplate[] = "/tmp/dsprangesXXXXXX";
        // mkdtemp fills in the XXXXXX in place and returns null on failure; the assertion stops
        // the test before an unset dir is used.
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
    }
    // Removes the directory along with every file Write put in it, so tests never see each other's
    // files.
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const Bytes& bytes) const {
        WriteFile(dir / name, bytes);
        return dir / name;
    }
    fs::path dir;
};

TEST_F(ProgramRangesOnDisk, EveryBadProgramFileIsRefusedAndNamesWhatIsWrong) {
    auto live = RandomValidProgram(7);
    const Bytes before = WriteProgramBytes(*live);
    for (const BadFile& f : BadProgramFiles()) {
        SCOPED_TRACE(f.name);
        const FileResult r = LoadProgramFile(Write(f.name, f.bytes), *live);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(f.name), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(f.expect), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        // Comparing the serialized bytes checks that a refused load changed no setting of the live
        // program; ASSERT stops the loop at the first change.
        ASSERT_EQ(WriteProgramBytes(*live), before);
    }
}

TEST_F(ProgramRangesOnDisk, EveryBadBankFileIsRefusedAndTheBankKept) {
    auto bank = std::make_unique<ProgramBankArray>();
    (*bank)[3].CopyFrom(*RandomValidProgram(3));
    const Bytes before = WriteBankBytes(*bank);
    for (const BadFile& f : BadBankFiles()) {
        SCOPED_TRACE(f.name);
        const FileResult r = LoadBankFile(Write(f.name, f.bytes), *bank);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(f.expect), std::string::npos) << r.error;
        ASSERT_EQ(WriteBankBytes(*bank), before);
    }
}

TEST(ProgramRanges, ATextFileNamesOnlyTheFirstFewFaults) {
    Bytes bytes = WriteProgramBytes(CAudio_Data{});
    for (const FieldCase& c : FieldCases())
        Patch(bytes, c);
    auto program = std::make_unique<CAudio_Data>();
    ReadProgramBytes(bytes, *program);
    const auto faults = FindRangeFaults(*program);
    // The patched fields must yield more faults than the limit of 3 used below, so some are left
    // unnamed.
    ASSERT_GT(faults.size(), 5u);
    EXPECT_EQ(faults[0].where + " " + faults[0].setting + " " + faults[0].value, "Input A on 2");
    // With a limit of 3, the fourth fault must not appear, and the rest are summed up as "and N
    // more"; for example, 8 faults give "and 5 more".
    const std::string text = DescribeRangeFaults(faults, 3);
    EXPECT_EQ(text.find(faults[3].setting + " " + faults[3].value), std::string::npos) << text;
    EXPECT_NE(text.find("and " + std::to_string(faults.size() - 3) + " more"), std::string::npos)
        << text;
}

TEST_F(ProgramRangesOnDisk, WhatTheConsoleWritesAlwaysLoadsBack) {
    auto bank = std::make_unique<ProgramBankArray>();
    // Sixty random programs each make the round trip; slot seed % kProgramSlots means later seeds
    // overwrite earlier slots whenever there are fewer than 60 slots.
    for (unsigned seed = 0; seed < 60; ++seed) {
        const auto program = RandomValidProgram(seed);
        EXPECT_TRUE(FindRangeFaults(*program).empty())
            << seed << ": " << DescribeRangeFaults(FindRangeFaults(*program));
        // The same path is reused and overwritten on every pass.
        const fs::path path = dir / "p.dia";
        ASSERT_TRUE(SaveProgramFile(path, *program));
        auto loaded = std::make_unique<CAudio_Data>();
        const FileResult r = LoadProgramFile(path, *loaded);
        ASSERT_TRUE(r) << seed << ": " << r.error;
        EXPECT_EQ(WriteProgramBytes(*loaded), WriteProgramBytes(*program)) << seed;
        (*bank)[seed % kProgramSlots].CopyFrom(*program);
    }
    ASSERT_TRUE(SaveBankFile(dir / "b.dat", *bank));
    auto loaded = std::make_unique<ProgramBankArray>();
    const FileResult r = LoadBankFile(dir / "b.dat", *loaded);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(WriteBankBytes(*loaded), WriteBankBytes(*bank));
}

} // namespace
