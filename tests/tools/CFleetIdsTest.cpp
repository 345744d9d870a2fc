/*
 * Checks CFleetCommands::ParseIds and IsSeveral against one table of texts. Only plain decimal ids
 * from 1 to 250, alone or comma-separated and leading zeros allowed, or the lowercase word all (an
 * empty list) are accepted. A repeat, an empty item, a space, hex or an out-of-range number gives
 * no list.
 */
#include "tools/CFleetCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(CFleetIdsTest, ParsesAllOrDecimalIdsNoneTwice) {
    struct Case {
        std::string text;
        std::optional<std::vector<int>> ids;
        // True for a comma list of valid ids and for all; every text ParseIds refuses expects
        // false here.
        bool several;
    };
    const std::vector<Case> cases = {
        {"3", std::vector<int>{3}, false},
        {"3,5,7", std::vector<int>{3, 5, 7}, true},
        {"010,250,1", std::vector<int>{10, 250, 1}, true},
        {"all", std::vector<int>{}, true},
        {"3,3", std::nullopt, false},
        {"3,010,10", std::nullopt, false},
        {"3,,5", std::nullopt, false},
        {"3,", std::nullopt, false},
        {",3", std::nullopt, false},
        {"", std::nullopt, false},
        {"0", std::nullopt, false},
        {"251", std::nullopt, false},
        {" 3", std::nullopt, false},
        {"0x3", std::nullopt, false},
        {"ALL", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFleetCommands::ParseIds(c.text), c.ids) << '"' << c.text << '"';
        EXPECT_EQ(CFleetCommands::IsSeveral(c.text), c.several) << '"' << c.text << '"';
    }
}

} // namespace
