/*
 * Tests the per-program measurement folder inside a temporary directory made for each test: where
 * the folder lives, how Keep imports a file as an output's measurement, and how Load power
 * averages the files an output has. Flat writes a small two-column file at one level, and Read
 * returns a file's bytes for comparison.
 */
#include "measure/MeasureFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace measurefolder_test {

class MeasureFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "measure-folder-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so m_dir takes the name actually created.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path Flat(const std::string& name, double db) {
        std::ofstream f(m_dir / name);
        f << "* flat\n";
        // Octave steps from 20 Hz up to 10240 Hz, all at one level.
        for (double hz = 20.0; hz <= 20000.0; hz *= 2.0)
            f << hz << ' ' << db << '\n';
        return m_dir / name;
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::filesystem::path m_dir;
};

TEST_F(MeasureFolderTest, LivesBesideTheProgram) {
    // The folder sits beside the program file, with its extension replaced by .measure.
    EXPECT_EQ(measurefolder::For("/shows/hall.dia"), std::filesystem::path("/shows/hall.measure"));
}

// An import replaces the output's earlier files; a refused one leaves them as they were.
TEST_F(MeasureFolderTest, KeepReplacesAndARefusalChangesNothing) {
    const std::filesystem::path folder = m_dir / "show.measure";
    ASSERT_TRUE(measurefolder::Keep(folder, 0, Flat("a.frd", 80.0)));
    ASSERT_TRUE(measurefolder::Keep(folder, 0, Flat("b.txt", 84.0)));
    // Output index 0 is stored as out1.txt, and the second import replaced the first; the folder
    // did not exist before the first Keep.
    EXPECT_EQ(measurefolder::Files(folder, 0), std::vector<std::filesystem::path>{folder / "out1.txt"});
    EXPECT_EQ(Read(folder / "out1.txt"), Read(m_dir / "b.txt"));

    std::ofstream(m_dir / "bad.txt") << "100 80\n90 81\n";
    const FileResult refused = measurefolder::Keep(folder, 0, m_dir / "bad.txt");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("line 2"), std::string::npos) << refused.error;
    EXPECT_FALSE(measurefolder::Keep(folder, 0, m_dir / "missing.txt"));
    EXPECT_EQ(Read(folder / "out1.txt"), Read(m_dir / "b.txt"));
    // Nothing was kept for output 1.
    EXPECT_TRUE(measurefolder::Files(folder, 1).empty());
}

// out1.txt and out1-NAME.txt are power averaged: 80 and 90 dB give 10 lg((1e8 + 1e9) / 2).
TEST_F(MeasureFolderTest, LoadAveragesAnOutputsFiles) {
    const std::filesystem::path folder = m_dir / "show.measure";
    ASSERT_TRUE(measurefolder::Keep(folder, 2, Flat("a.txt", 80.0)));
    std::filesystem::copy_file(Flat("b.txt", 90.0), folder / "out3-left.txt");
    // out30.txt begins with out3 but belongs to another output, so it must not join output index
    // 2's average.
    std::filesystem::copy_file(Flat("c.txt", 60.0), folder / "out30.txt"); // another name
    GridCurve curve;
    ASSERT_TRUE(measurefolder::Load(folder, 2, curve));
    EXPECT_TRUE(curve.valid[120]);
    // Powers 1e8 and 1e9 average to 5.5e8, about 87.40 dB.
    EXPECT_NEAR(curve.db[120], 10.0 * std::log10(5.5e8), 1e-6);
    GridCurve none;
    const FileResult empty = measurefolder::Load(folder, 3, none);
    EXPECT_FALSE(empty);
    // An output without files fails with no message.
    EXPECT_TRUE(empty.error.empty());
}

} // namespace measurefolder_test
