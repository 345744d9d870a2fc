#include "QtTestApp.h"

#include "model/FieldFormat.h"
#include "model/TypedValue.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <optional>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The console's numbers under the process locale that Qt sets from the environment: the same
// texts, and the same positions read back, as under "C".
class NumberLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp(); // Qt has set the process locale by now
        m_strSaved = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, m_strSaved.c_str()); }

    std::string m_strSaved;
};

struct Field {
    int type;
    int min;
    int max;
    double step;
    std::vector<int> positions;
};

const std::vector<Field> kFields{
    {kFormatDelayMs, 0, 2555, 0, {0, 123, 476, 477, 595, 596, 2555}},
    {kFormatDelayFeet, 0, 2555, 0, {1, 123, 2555}},
    {kFormatDelayMetres, 0, 2555, 0, {1, 123, 2555}},
    {kFormatSigned, 0, 400, 0.1, {0, 199, 200, 201, 400}},
    {kFormatSigned, 0, 80, 0.5, {0, 41, 80}},
    {kFormatEqFreq, 0, 240, 0, {1, 57, 120, 239}},
    {kFormatAttack, 0, 106, 0, {0, 3, 6, 7, 106}},
    {kFormatQ, 0, 59, 0, {0, 13, 59}},
    {kFormatHighPassFreq, 0, 240, 0, {1, 100, 239, 240}},
    {kFormatLowPassFreq, 0, 240, 0, {0, 99, 239}},
};

struct Result {
    std::string text;
    std::optional<int> parsed;
    bool operator==(const Result&) const = default;
};

std::vector<Result> FormatAndParseAll() {
    std::vector<Result> out;
    for (const Field& f : kFields)
        for (const int p : f.positions) {
            const std::string text = FormatPosition(f.type, p, f.min, f.max, f.step);
            out.push_back({text, ParseTypedText(f.type, text, f.min, f.max, f.step)});
        }
    return out;
}

TEST_F(NumberLocaleTest, FieldTextsAndTypedNumbersIgnoreTheDecimalCommaOfTheLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const std::vector<Result> plain = FormatAndParseAll();

    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
    // The locale is live: the C library itself now writes a decimal comma.
    std::array<char, 16> probe{};
    std::snprintf(probe.data(), probe.size(), "%0.3f", 2.583);
    ASSERT_EQ(std::string(probe.data()), "2,583");

    EXPECT_EQ(FormatAndParseAll(), plain);
    EXPECT_EQ(FormatPosition(kFormatDelayMs, 123, 0, 2555, 0), "2.583");
    EXPECT_EQ(ParseTypedText(kFormatDelayMs, "2.583", 0, 2555, 0), std::optional<int>(123));
    EXPECT_DOUBLE_EQ(ParseTypedNumber("2.583"), 2.583);
    // Qt's own numbers follow the C locale too, whatever the environment says.
    EXPECT_EQ(QString::number(2.583, 'f', 3), QStringLiteral("2.583"));
    for (const Result& r : plain)
        EXPECT_EQ(r.text.find(','), std::string::npos) << r.text;
}

} // namespace
