/*
 * Tests CSkinStore, which paints skin bitmaps by number at a device pixel ratio and caches them,
 * and also tests CStyleButtonArt's button shading. Each bitmap must come out at its NaturalSize in
 * device-independent pixels at ratios 1, 1.5 and 2. Face pixmaps are cached per size and ratio,
 * and unknown numbers or an empty size give a null pixmap. Prepare paints a page ahead of time for
 * one ratio; Bitmap at that ratio then returns that same pixmap, while another ratio is painted
 * fresh. Fader parts must scale by plain pixel repetition, and the thumb must contain each key
 * colour.
 */
#include "QtTestApp.h"

#include "platform/CSkinStore.h"
#include "platform/CStyleButtonArt.h"
#include "platform/SkinBitmaps.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

// Every bitmap number the window, its controls and the fader use.
const std::vector<int> kAllBitmaps{144, 145, 223, 128, 132, 133, 134, 135, 136, 138, 140, 141,
                                   142, 143, 146, 147, 177, 188, 189, 196, 197, 198, 199, 200,
                                   201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 214,
                                   215, 216, 217, 218, 219, 221, 222, 226, 227};

class SkinStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    // A fresh store is made for each test, so CachedCount reflects only that test's calls.
    CSkinStore m_Store;
};

TEST_F(SkinStoreTest, EveryBitmapIsPaintedAtItsSizeForEachPixelRatio) {
    for (const int id : kAllBitmaps) {
        const QSize natural = CSkinStore::NaturalSize(id);
        ASSERT_FALSE(natural.isEmpty()) << id;
        for (const qreal dpr : {1.0, 1.5, 2.0}) {
            const QPixmap pm = m_Store.Bitmap(id, dpr);
            ASSERT_FALSE(pm.isNull()) << id << " at " << dpr;
            // deviceIndependentSize divides the pixel size by the ratio: a bitmap 100 wide is 150
            // pixels at 1.5 but still reports 100.
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), natural) << id << " at " << dpr;
            EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), dpr) << id;
        }
    }
    EXPECT_EQ(CSkinStore::NaturalSize(skin::kInputPage), QSize(1020, 742));
}

TEST_F(SkinStoreTest, PaintsOncePerSizeAndRatio) {
    const QPixmap first = m_Store.Face(skin::kTextButton, QSize(136, 20), 2.0);
    // The count after the first Face is the baseline. A repeat call with the same size and ratio
    // must return the same cacheKey, meaning the cached pixmap and not a new paint.
    const std::size_t count = m_Store.CachedCount();
    EXPECT_EQ(m_Store.Face(skin::kTextButton, QSize(136, 20), 2.0).cacheKey(), first.cacheKey());
    EXPECT_EQ(m_Store.CachedCount(), count);
    m_Store.Face(skin::kTextButton, QSize(50, 20), 2.0);
    m_Store.Face(skin::kTextButton, QSize(136, 20), 1.0);
    // A new width and a new ratio each add one entry, so both are part of the cache key.
    EXPECT_EQ(m_Store.CachedCount(), count + 2);
}

TEST_F(SkinStoreTest, UnknownNumbersGiveNothing) {
    for (const int id : {0, 100, 220, 999})
        EXPECT_TRUE(m_Store.Bitmap(id, 1.0).isNull()) << id;
    EXPECT_TRUE(m_Store.Face(skin::kTextButton, QSize(), 1.0).isNull());
}

TEST_F(SkinStoreTest, PagesAreOpaque) {
    for (const int id : {skin::kInputPage, skin::kOutputPage, skin::kEqPage}) {
        const QImage img = m_Store.Bitmap(id, 1.0).toImage();
        // The points 0,0 and 1019,741 are opposite corners of the 1020 by 742 page checked above.
        for (const QPoint p : {QPoint(0, 0), QPoint(1019, 741), QPoint(500, 600)})
            EXPECT_EQ(qAlpha(img.pixel(p)), 255) << id;
    }
}

TEST_F(SkinStoreTest, APagePaintedAheadIsTheSamePictureAndOnlyForItsRatio) {
    for (const qreal dpr : {1.0, 1.5}) {
        CSkinStore ahead;
        ahead.Prepare(skin::kInputPage, dpr);
        const QPixmap prepared = ahead.Bitmap(skin::kInputPage, dpr);
        EXPECT_DOUBLE_EQ(prepared.devicePixelRatio(), dpr);
        // The pixels must match what an on-demand paint gives, and the cacheKey check then shows
        // that Bitmap returns the prepared pixmap itself.
        EXPECT_TRUE(prepared.toImage() == m_Store.Bitmap(skin::kInputPage, dpr).toImage()) << dpr;
        EXPECT_EQ(ahead.Bitmap(skin::kInputPage, dpr).cacheKey(), prepared.cacheKey()) << dpr;
    }
    // Asked for at another ratio (the window went to another screen first), the page is
    // painted for that one.
    CSkinStore moved;
    moved.Prepare(skin::kOutputPage, 1.0);
    // The page was prepared at 1.0 but is asked for at 2.0, so it must equal an on-demand paint at
    // 2.0.
    EXPECT_TRUE(moved.Bitmap(skin::kOutputPage, 2.0).toImage() ==
                m_Store.Bitmap(skin::kOutputPage, 2.0).toImage());
}

TEST_F(SkinStoreTest, FaderPartsKeepExactPixelsAtHighDensity) {
    // The fader recolours key pixels by exact value and stretches single rows: scaling must
    // not blend.
    for (const int id :
         {skin::kFaderTrack, skin::kFaderTopCap, skin::kFaderBottomCap, skin::kFaderThumb}) {
        const QImage one = m_Store.Bitmap(id, 1.0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage two = m_Store.Bitmap(id, 2.0).toImage().convertToFormat(QImage::Format_RGB32);
        // Each pixel x,y at ratio 2 must equal pixel x/2,y/2 at ratio 1: pixel 3,5 maps to 1,2, so
        // every source pixel becomes an exact 2 by 2 block with no blending.
        ASSERT_EQ(two.size(), one.size() * 2) << id;
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x)
                ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << id << " " << x << "," << y;
    }
    EXPECT_EQ(CSkinStore::NaturalSize(skin::kFaderThumb),
              QSize(skin::kFaderPartWidth, skin::kFaderThumbHeight));
}

TEST_F(SkinStoreTest, ThumbHasEveryKeyPixel) {
    const QImage thumb =
        m_Store.Bitmap(skin::kFaderThumb, 1.0).toImage().convertToFormat(QImage::Format_RGB32);
    for (const int key : {skin::kThumbKeyColour, skin::kThumbKeyShade, skin::kThumbKeyTrackTop,
                          skin::kThumbKeyTrackBottom}) {
        bool found = false;
        for (int y = 0; y < thumb.height() && !found; ++y)
            for (int x = 0; x < thumb.width() && !found; ++x)
                found = thumb.pixel(x, y) == qRgb(0, 0, key);
        EXPECT_TRUE(found) << key;
    }
}

TEST(StyleButtonArtTest, ShadingRampsFromTopToBottom) {
    struct Case {
        int k;
        bool hover;
        bool pressed;
        QColor expected;
    };
    // Row 0 is pure white. At row 63 each mix of hover and pressed gives a different colour, so
    // both flags reach the shading.
    const std::vector<Case> cases{{0, false, false, QColor(255, 255, 255)},
                                  {63, false, false, QColor(234, 234, 243)},
                                  {63, true, false, QColor(240, 240, 243)},
                                  {63, true, true, QColor(240, 240, 234)},
                                  {63, false, true, QColor(234, 234, 240)}};
    for (const Case& c : cases)
        EXPECT_EQ(CStyleButtonArt::Shade(c.k, c.hover, c.pressed), c.expected)
            << c.k << c.hover << c.pressed;
}

} // namespace
