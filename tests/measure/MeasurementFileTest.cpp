/*
 * Tests ParseCurveText and ReadCurveFile, which turn a text measurement into frequency, level and
 * optional phase columns. A table of good files covers separators, line endings, comment lines, an
 * encoding mark and the decimal comma option. A table of bad files checks that each refusal names
 * the line and the cause and leaves the curve as it was. Two more tests cover the row limit and
 * errors prefixed with the file's path.
 */
#include "measure/MeasurementFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace measurement_file_test {

// One readable file: its text, whether the decimal comma option is set, and the columns it must
// give; phase stays empty when the file has two columns.
struct GoodCase {
    const char* name;
    std::string text;
    bool decimalComma;
    std::vector<double> freq;
    std::vector<double> db;
    std::vector<double> phase;
};

class GoodFiles : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodFiles, ReadAsWritten) {
    const GoodCase& c = GetParam();
    FrequencyCurve curve;
    const FileResult r = ParseCurveText(c.text, {c.decimalComma}, curve);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(curve.freq, c.freq);
    EXPECT_EQ(curve.db, c.db);
    EXPECT_EQ(curve.phase, c.phase);
}

// Lines starting with * are comments; comma, tab, spaces and semicolon all separate columns, and
// CRLF or a lone CR ends a line; with the option on, the comma is the decimal mark and the
// semicolon the separator.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodFiles,
    ::testing::Values(
        GoodCase{"Comma", "* Measurement data\n* Freq(Hz), SPL(dB), Phase(degrees)\n20,80.5,-10\n40,81,12.5\n",
                 false, {20, 40}, {80.5, 81}, {-10, 12.5}},
        GoodCase{"CommaSpace", "20, 80.5\n40, 81\n", false, {20, 40}, {80.5, 81}, {}},
        GoodCase{"Tab", "20\t80.5\t1\r\n40\t81\t2\r\n", false, {20, 40}, {80.5, 81}, {1, 2}},
        GoodCase{"Spaces", "  20   80.5  \n\n 40 81\n", false, {20, 40}, {80.5, 81}, {}},
        GoodCase{"Semicolon", "20;80.5;0\n40;81;0\n", false, {20, 40}, {80.5, 81}, {0, 0}},
        GoodCase{"Frd", "* FRD\n10 90 0\n1e3 +85 -1.5E2\n", false, {10, 1000}, {90, 85}, {0, -150}},
        // A header in Latin-1 and a UTF-8 byte-order mark.
        GoodCase{"OtherEncoding", "\xEF\xBB\xBF* Mikrofon \xB5 M\xFC" "ller \xE9\n20 1\n40 2\n", false,
                 {20, 40}, {1, 2}, {}},
        GoodCase{"LoneCr", "* old\r20 1\r40 2\r", false, {20, 40}, {1, 2}, {}},
        GoodCase{"DecimalCommaByOption", "20,5;80,25\n40,5;81\n", true, {20.5, 40.5}, {80.25, 81}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string expected; // part of the refusal
};

class BadFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFiles, RefusedWithTheLineAndNothingChanged) {
    const BadCase& c = GetParam();
    FrequencyCurve curve;
    // The curve gets contents first so the test can see that a refusal leaves them untouched.
    curve.freq = {1, 2};
    curve.db = {7, 8};
    const FileResult r = ParseCurveText(c.text, {}, curve);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    EXPECT_EQ(curve.freq, (std::vector<double>{1, 2}));
    EXPECT_EQ(curve.db, (std::vector<double>{7, 8}));
}

// The Binary and Utf16 texts are built with an explicit length so their zero bytes stay in the
// string, and the Utf16 literal is split so a \0 is not read with the next digit as one octal
// escape; without the option, a decimal comma is refused on its line.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(
        BadCase{"Empty", "", "no data rows"},
        BadCase{"OnlyComments", "* a\n* b\n", "no data rows"},
        BadCase{"OneRow", "20 1\n", "only one data row"},
        BadCase{"DecimalCommaSemicolon", "* h\n20,5;80,3\n", "line 2: decimal comma"},
        BadCase{"DecimalCommaSpace", "20 1\n40,5 80,3\n", "line 2: decimal comma"},
        BadCase{"FourColumns", "20,5,80,3\n", "line 1: more than three columns"},
        BadCase{"OneColumn", "20 1\n40\n", "line 2: a frequency and a level"},
        BadCase{"NaN", "20 1\n40 nan\n", "line 2: \"nan\" is not a finite number"},
        BadCase{"Infinity", "20 1\n40 1 inf\n", "line 2:"},
        BadCase{"Text", "20 1\nFreq SPL\n", "line 2: \"Freq\" is not a number"},
        BadCase{"Falling", "20 1\n40 1\n30 1\n", "line 3: frequency \"30\" is not above"},
        BadCase{"Repeated", "20 1\n20 1\n", "line 2: frequency \"20\" is not above"},
        BadCase{"ZeroFrequency", "0 1\n20 1\n", "line 1: frequency \"0\" outside"},
        BadCase{"HugeValue", "20 1\n40 1e300\n", "line 2: level"},
        BadCase{"OutOfDouble", "20 1\n40 1e999\n", "line 2: \"1e999\" is out of range"},
        BadCase{"MixedColumns", "20 1 0\n40 1\n", "line 2: 2 columns where the rows before have 3"},
        BadCase{"Binary", std::string("20 1\n\x01\x02\x00\x7f", 9), "line 2: binary data"},
        BadCase{"Utf16", std::string("2\0" "0\0 \0" "1\0\n\0", 10), "line 1: binary data"},
        BadCase{"LongLine", "20 1\n" + std::string(5000, '1') + "\n", "line 2: longer than 4096"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeasurementFile, TooManyRowsAreRefused) {
    std::string text;
    // Rows at 1 Hz, 2 Hz and so on, one past kMaxCurveRows, so each row is otherwise valid and
    // only the count fails.
    for (std::size_t i = 1; i <= kMaxCurveRows + 1; ++i)
        text += std::to_string(i) + " 0\n";
    FrequencyCurve curve;
    const FileResult r = ParseCurveText(text, {}, curve);
    EXPECT_FALSE(r.ok);
    // The refusal names the first row past the limit.
    EXPECT_NE(r.error.find("line " + std::to_string(kMaxCurveRows + 1) + ": more than"),
              std::string::npos)
        << r.error;
}

TEST(MeasurementFile, FileErrorsNameTheFile) {
    // A fixed folder under the system temp directory, removed at the end.
    const auto dir = std::filesystem::temp_directory_path() / "measurement_file_test";
    std::filesystem::create_directories(dir);
    const auto bad = dir / "bad.txt";
    std::ofstream(bad) << "20 1\n10 1\n";
    FrequencyCurve curve;
    FileResult r = ReadCurveFile(bad, {}, curve);
    // ReadCurveFile puts the path and a colon before the parser's message.
    EXPECT_EQ(r.error, bad.string() + ": line 2: frequency \"10\" is not above the previous row's; "
                                      "frequencies must rise");
    // A directory is refused as not a regular file.
    r = ReadCurveFile(dir, {}, curve);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
    std::filesystem::remove_all(dir);
}

} // namespace measurement_file_test
