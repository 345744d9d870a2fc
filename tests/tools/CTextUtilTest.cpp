#include "tools/CTextUtil.h"

#include <gtest/gtest.h>

namespace {

// Every control character and every byte outside well-formed UTF-8 shows as \xNN; printable
// text, UTF-8 included, stays as it is.
TEST(CTextUtilTest, PrintableEscapesControlCharactersAndStrayBytes) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Main L/R", "Main L/R"},
        {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x8a", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x8a"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\x07\t\r\n", "\\x1b[2J\\x07\\x09\\x0d\\x0a"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b" "31m \xc2\x80 \xc2\xa0", "c1 \\x9b31m \\x80 \xc2\xa0"},
        {"raw \x9b" "31m", "raw \\x9b31m"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTextUtil::Printable(c.in), c.out) << c.out;
}

} // namespace
