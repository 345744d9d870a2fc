/*
 * Each test gets its own folder, made by mkdtemp under the system temporary directory and removed
 * whole in TearDown. Run points dspctl at a registry file inside that folder, and Save writes a
 * program file there and returns its path.
 */
#pragma once
// A fresh folder per test for dspctl's file commands, and dspctl run with its registry there.
#include "../sim/DspctlRunner.h"

#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace dspctltest {

class DspctlFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dspctl-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of pattern in place, so pattern becomes the folder's real
        // name. A null return fails the test and skips its body.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    RunResult Run(const std::vector<std::string>& args) { return RunDspctl(args, 1, Path("registry")); }
    std::string Save(const CAudio_Data& program, const std::string& name) {
        // A failed save is recorded but not fatal, so the path is still returned and the test's
        // own checks report what follows.
        EXPECT_TRUE(SaveProgramFile(Path(name), program));
        return Path(name);
    }

    std::filesystem::path m_dir;
};

} // namespace dspctltest
