/*
 * Checks the button face shading, which maps a shade index and the hover and pressed state to a
 * colour and spreads face rows over the shades. It also checks how StaticTextFlags turns style
 * bits into layout flags.
 */
#include "controls/math/StyleShade.h"
#include "controls/math/StaticTextFlags.h"

#include <gtest/gtest.h>

namespace {

// Index 0 is white in every state. Index 63 gives a different bottom shade for each hover and
// pressed combination.
TEST(StyleShadeTest, FacesRunFromWhiteToTheirBottomShade) {
    const struct {
        bool hover, pressed;
        Rgb bottom;
    } rows[] = {{false, false, {234, 234, 243}},
                {true, false, {240, 240, 243}},
                {false, true, {234, 234, 240}},
                {true, true, {240, 240, 234}}};
    for (const auto& row : rows) {
        EXPECT_EQ(StyleShade::Colour(0, row.hover, row.pressed), (Rgb{255, 255, 255}));
        EXPECT_EQ(StyleShade::Colour(63, row.hover, row.pressed), row.bottom)
            << row.hover << row.pressed;
    }
}

// With 2 and 16 as the last two arguments, 2, 10 and 18 map to 0, 31 and 63, so the rows span all
// 64 shades. A zero last argument gives index 0.
TEST(StyleShadeTest, RowsSpreadTheShadesOverTheFace) {
    EXPECT_EQ(StyleShade::IndexOfRow(2, 2, 16), 0);
    EXPECT_EQ(StyleShade::IndexOfRow(10, 2, 16), 31);
    EXPECT_EQ(StyleShade::IndexOfRow(18, 2, 16), 63);
    EXPECT_EQ(StyleShade::IndexOfRow(5, 2, 0), 0);
}

// With no bits set, text word-breaks. Centre with centre-image centres a single line vertically
// and stops word breaking. End and path ellipsis each also set word ellipsis. Left-no-word-wrap
// turns word breaking off.
TEST(StaticTextFlagsTest, StyleBitsMapToLayout) {
    using F = StaticTextFlags;
    const F plain = F::FromStyle(0);
    EXPECT_TRUE(plain.wordBreak);
    EXPECT_FALSE(plain.center || plain.right || plain.vcenterSingleLine || plain.noPrefix);

    const F centred = F::FromStyle(F::kCenter | F::kCenterImage | F::kNoPrefix);
    EXPECT_TRUE(centred.center && centred.vcenterSingleLine && centred.noPrefix);
    EXPECT_FALSE(centred.wordBreak);

    const F end = F::FromStyle(F::kRight | F::kEndEllipsis);
    EXPECT_TRUE(end.right && end.wordEllipsis && end.endEllipsis);
    EXPECT_FALSE(end.pathEllipsis || end.wordBreak);

    const F path = F::FromStyle(F::kPathEllipsis);
    EXPECT_TRUE(path.wordEllipsis && path.pathEllipsis);
    EXPECT_FALSE(path.endEllipsis);

    EXPECT_FALSE(F::FromStyle(F::kLeftNoWordWrap).wordBreak);
}

} // namespace
