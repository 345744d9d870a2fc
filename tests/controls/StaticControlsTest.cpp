/*
 * Tests the display-only controls on a gradient page that counts the presses reaching it. It
 * covers lamp segment colours for each level, the progress ramp colours across positions and a
 * range change, transparent text that redraws without traces of old text, and clicks that neither
 * take focus nor fall through. Controls are created with new as children of m_Page, which deletes
 * them along with the fixture.
 */
#include "ControlsTestSupport.h"

#include "controls/CGradientProgressCtrl.h"
#include "controls/CNumEdit.h"
#include "controls/CSLamp.h"
#include "controls/CTransparentStatic.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

// A window with a bitmap-like background that counts the clicks reaching it.
class Page : public QWidget {
public:
    // A gradient background shows any leftover text or missing background, which a flat colour
    // could hide.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(20, 60, 90));
        g.setColorAt(1, QColor(90, 20, 60));
        p.fillRect(rect(), g);
    }
    // Counts presses that reach the page and moves focus to it, so the click test can tell when a
    // control lets a press through.
    void mousePressEvent(QMouseEvent*) override {
        ++clicks;
        setFocus();
    }
    int clicks = 0;
};

class StaticControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        m_Page.resize(300, 120);
        m_Page.show();
        m_Page.activateWindow();
        // The focus checks need the window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Page));
    }
    Page m_Page;
};

// Segment k is 6 pixels wide starting at x = 1 + 10k, so its centre is at x + 3. Levels 255 and
// 0x7E light none, 0 and 0x81 light all six, 0x7C lights one and 0x70 lights three. The first four
// segments are green, then yellow, then red.
TEST_F(StaticControlsTest, LampLightsTheSegmentsOfItsLevel) {
    auto& lamp = *new CSLamp(&m_Page);
    lamp.setGeometry(10, 10, 56, 17);
    lamp.show();
    lamp.InitSegments();
    const QRgb background = qRgb(76, 85, 118);
    const QRgb colours[] = {qRgb(0, 255, 0), qRgb(0, 255, 0),   qRgb(0, 255, 0),
                            qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(255, 0, 0)};
    const struct {
        int level;
        int lit; // segments lit from the left
    } rows[] = {{255, 0}, {0x7E, 0}, {0, 6}, {0x81, 6}, {0x7C, 1}, {0x70, 3}};
    for (const auto& row : rows) {
        lamp.SetLevel(row.level);
        const QImage img = Snapshot(lamp);
        for (int k = 0; k < 6; ++k) {
            const QPoint centre(1 + 10 * k + 3, 8);
            EXPECT_EQ(img.pixel(centre), k < row.lit ? colours[k] : background)
                << row.level << " segment " << k;
            EXPECT_EQ(lamp.IsSegmentLit(k), k < row.lit);
        }
        EXPECT_EQ(img.pixel(0, 0), background);
    }
}

// The bar is 255 pixels wide, so at full position each pixel is its own band. Pixel 0 is the start
// colour, red, pixel 254 is almost pure blue, and pixel 100 is (155, 0, 100). Position 21 of 42
// stops the fill in the band that covers the middle pixel, 127.
TEST_F(StaticControlsTest, ProgressRampsFromRedToBlueUpToItsPosition) {
    auto& bar = *new CGradientProgressCtrl(&m_Page);
    bar.setGeometry(10, 50, 255, 17);
    bar.show();
    bar.SetRange(0, 42);
    bar.SetStartColor(255);
    bar.SetEndColor(0xFF0000);
    const QRgb empty = Snapshot(bar).pixel(100, 8);
    EXPECT_EQ(bar.GetPos(), 0);

    bar.SetPos(42);
    QImage img = Snapshot(bar);
    EXPECT_EQ(img.pixel(0, 8), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(254, 8), qRgb(1, 0, 254));
    EXPECT_EQ(img.pixel(100, 8), qRgb(155, 0, 100));

    bar.SetPos(21);
    img = Snapshot(bar);
    EXPECT_EQ(img.pixel(127, 8), qRgb(128, 0, 127)); // the band crossing the middle
    EXPECT_EQ(img.pixel(200, 8), empty);

    // Positions outside 0..42 leave the bar empty.
    for (const int pos : {43, -1}) {
        bar.SetPos(pos);
        EXPECT_EQ(Snapshot(bar).pixel(5, 8), empty) << pos;
    }
    // Changing the range moves the position to the new lower end, 1, which counts as empty.
    bar.SetRange(1, 250);
    EXPECT_EQ(bar.GetPos(), 1);
    EXPECT_EQ(bar.GetUpper(), 250);
    EXPECT_EQ(Snapshot(bar).pixel(5, 8), empty);
}

TEST_F(StaticControlsTest, NewTextLeavesNoTraceOfTheOld) {
    auto& text = *new CTransparentStatic(&m_Page);
    text.setGeometry(10, 10, 150, 20);
    text.show();
    auto& reference = *new CTransparentStatic(&m_Page);
    reference.setGeometry(10, 60, 150, 20);
    reference.show();
    // Same background under both: a horizontal band of the page.
    const auto region = [&](CTransparentStatic& s) {
        // Grabs the page rather than the control, so the background under the text is included.
        return m_Page.grab(s.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    text.setText(QStringLiteral("WWWWWWWWWWWW"));
    const QImage before = region(text);
    text.setText(QStringLiteral("NULL"));
    reference.setText(QStringLiteral("NULL"));
    EXPECT_NE(region(text), before);
    // The background behind the text differs between the two places only by the page's
    // gradient; compare against the same place rendered with the same text from scratch.
    auto& fresh = *new CTransparentStatic(&m_Page);
    text.hide();
    fresh.setGeometry(text.geometry());
    fresh.setText(QStringLiteral("NULL"));
    fresh.show();
    const QImage expected = region(fresh);
    fresh.hide();
    text.show();
    EXPECT_EQ(region(text), expected);
}

// The lamp, text and progress bar must not take focus from the edit or pass presses to the page.
// The point (290, 110) lies outside every control, so that click reaches the page.
TEST_F(StaticControlsTest, ClicksOnStaticControlsNeitherTakeFocusNorReachTheWindow) {
    auto& edit = *new CNumEdit(&m_Page);
    edit.setGeometry(200, 10, 80, 18);
    auto& lamp = *new CSLamp(&m_Page);
    lamp.setGeometry(10, 10, 56, 17);
    auto& text = *new CTransparentStatic(&m_Page);
    text.setGeometry(10, 40, 100, 20);
    text.setText(QStringLiteral("Device ID"));
    auto& bar = *new CGradientProgressCtrl(&m_Page);
    bar.setGeometry(10, 70, 80, 17);
    for (QWidget* w : std::initializer_list<QWidget*>{&edit, &lamp, &text, &bar})
        w->show();
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());
    for (QWidget* w : std::initializer_list<QWidget*>{&lamp, &text, &bar}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(edit.hasFocus()) << w->metaObject()->className();
    }
    EXPECT_EQ(m_Page.clicks, 0);
    // The background itself still takes the focus.
    QTest::mouseClick(&m_Page, Qt::LeftButton, {}, QPoint(290, 110));
    EXPECT_FALSE(edit.hasFocus());
    EXPECT_EQ(m_Page.clicks, 1);
}

} // namespace
