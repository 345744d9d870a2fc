/*
 * Checks two button controls by drawing them on a magenta backdrop and comparing sampled pixels
 * with expected colours, and by clicking them to see what their Command signal carries. Each test
 * creates its button with new as a child of the fixture's window, so Qt's parent ownership deletes
 * it with the window. Hover sends enter and leave events straight to the widget instead of moving
 * the real cursor, so hover state does not depend on where the pointer happens to be.
 */
#include "ControlsTestSupport.h"

#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "platform/CControlMap.h"
#include "platform/CSkinStore.h"
#include "platform/SkinBitmaps.h"

#include <QEnterEvent>
#include <QPainter>
#include <QTest>

namespace {

// A window with a flat magenta background, so anything a control leaves unpainted shows.
class Backdrop : public QWidget {
public:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kColour); }
    static constexpr QRgb kColour = 0xffff00ff;
};

class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        m_Window.resize(300, 120);
        m_Window.show();
        // Snapshot reads painted content, so the test stops here if the window never appears on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Window));
    }
    static void Hover(QWidget& w, bool on) {
        if (on) {
            // All three positions (local, window, global) are (5, 5), which lies inside every
            // button geometry used below.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&w, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&w, &leave);
        }
    }

    // Declared before m_Window, so it is destroyed after the window and the buttons that were
    // built with it.
    CSkinStore m_Skins;
    Backdrop m_Window;
    CControlMap m_Controls;
};

TEST_F(ButtonsTest, BitmapButtonDrawsOnlyWithAllThreeBitmaps) {
    auto& button = *new CXPButton(m_Skins, &m_Window);
    button.setGeometry(10, 10, 80, 20);
    button.show();
    button.SetNormalBitmap(skin::kInputNormal);
    button.SetSelectedBitmap(skin::kInputSelected);
    // With only two of the three bitmaps set, the button paints nothing, and the backdrop colour
    // shows through.
    EXPECT_EQ(Snapshot(button).pixel(40, 2), Backdrop::kColour);

    button.SetThirdBitmap(skin::kChannelSpare);
    // Reference faces come from the same store at the button's 80x20 size and scale 1.0, so single
    // pixels can be compared directly.
    const QImage normal = m_Skins.Face(skin::kInputNormal, QSize(80, 20), 1.0).toImage();
    const QImage selected = m_Skins.Face(skin::kInputSelected, QSize(80, 20), 1.0).toImage();
    EXPECT_EQ(Snapshot(button).pixel(3, 3), normal.pixel(3, 3));
    button.SetSelected(1);
    EXPECT_EQ(Snapshot(button).pixel(3, 3), selected.pixel(3, 3));
    // This confirms the two faces differ at the sampled pixel, so the check before it really
    // detects the selected state.
    EXPECT_NE(normal.pixel(3, 3), selected.pixel(3, 3));
}

TEST_F(ButtonsTest, ClicksReachTheOwnerWithTheButtonsId) {
    auto& bitmap = *new CXPButton(m_Skins, &m_Window);
    auto& style = *new CXPStyleButton(&m_Window);
    bitmap.setGeometry(10, 10, 80, 20);
    style.setGeometry(10, 40, 90, 22);
    m_Controls.Register(1000, bitmap, QStringLiteral("INPUT A"));
    m_Controls.Register(1100, style, QStringLiteral("Connection"));
    std::vector<std::pair<int, int>> got;
    // One recorder serves both connections, so got keeps the clicks in the order they happened.
    const auto record = [&](int id, int code) { got.emplace_back(id, code); };
    QObject::connect(&bitmap, &CXPButton::Command, &m_Window, record);
    QObject::connect(&style, &CXPStyleButton::Command, &m_Window, record);
    m_Window.show();
    QTest::mouseClick(&bitmap, Qt::LeftButton);
    QTest::mouseClick(&style, Qt::LeftButton);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1000, 0}, {1100, 0}}));
    EXPECT_EQ(bitmap.accessibleName(), QStringLiteral("INPUT A"));
}

TEST_F(ButtonsTest, StyleFaceRunsThroughItsShades) {
    auto& button = *new CXPStyleButton(&m_Window);
    button.setGeometry(10, 10, 90, 22);
    button.show();
    // Inner face rows 2..20: shade 0 at the top, shade 63 in the last row, shade 52 in row 17.
    QImage img = Snapshot(button);
    EXPECT_EQ(img.pixel(45, 2), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(45, 17), qRgb(238, 238, 245));
    EXPECT_EQ(img.pixel(45, 20), qRgb(234, 234, 243));
    // Row 21 is the last row of the 22-pixel-high button, and it belongs to the outline rather
    // than the face.
    EXPECT_EQ(img.pixel(45, 21), qRgb(0, 0, 0)) << "outline";
    // The warm frame colour must not appear at the left edge before any hover.
    EXPECT_NE(img.pixel(2, 10), qRgb(250, 196, 88));

    // Hovered: the warmer shades inside the warm frame.
    Hover(button, true);
    img = Snapshot(button);
    EXPECT_EQ(img.pixel(45, 17), qRgb(242, 242, 245));
    EXPECT_EQ(img.pixel(2, 10), qRgb(250, 196, 88));
    EXPECT_EQ(img.pixel(45, 2), qRgb(252, 210, 121));
    EXPECT_EQ(img.pixel(45, 20), qRgb(229, 151, 0));
    // A leave event alone must restore both the frame and the face shade.
    Hover(button, false);
    EXPECT_NE(Snapshot(button).pixel(2, 10), qRgb(250, 196, 88));
    EXPECT_EQ(Snapshot(button).pixel(45, 17), qRgb(238, 238, 245));
}

TEST_F(ButtonsTest, ColouredModeIsAFlatFillWithoutHoverFrame) {
    auto& button = *new CXPStyleButton(&m_Window);
    button.setGeometry(10, 10, 40, 22);
    button.show();
    button.SetColoredMode(1);
    // The result at the sampled points is qRgb(255, 0, 0), so the low byte of this value is the
    // red channel.
    button.SetDownColor(0x0000FF); // red
    EXPECT_EQ(button.GetTextColor(), 0xFFFFFFu);
    button.SetDown(1);
    Hover(button, true);
    EXPECT_EQ(button.IsHover(), 1);
    QImage img = Snapshot(button);
    // The corner, left edge and inner points are all the down colour, even while IsHover is 1, so
    // no hover frame is drawn in this mode.
    for (const QPoint p : {QPoint(2, 10), QPoint(4, 3), QPoint(36, 18)})
        EXPECT_EQ(img.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    button.SetDown(0);
    img = Snapshot(button);
    // Once the button is no longer down, the fill changes to a flat grey.
    EXPECT_EQ(img.pixel(4, 3), qRgb(128, 128, 128));
}

TEST_F(ButtonsTest, FocusShowsTheBlueFrame) {
    auto& button = *new CXPStyleButton(&m_Window);
    button.setGeometry(10, 10, 90, 22);
    button.show();
    m_Window.activateWindow();
    // A click gives focus only in the active window, so the test stops if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Window));
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.hasFocus());
    const QImage img = Snapshot(button);
    EXPECT_EQ(img.pixel(3, 10), qRgb(153, 198, 252));
    EXPECT_EQ(img.pixel(45, 20), qRgb(162, 201, 255));
    // Pressed look: the face of a focused button is the pressed shade.
    EXPECT_EQ(img.pixel(45, 17), qRgb(238, 238, 242));
}

} // namespace
