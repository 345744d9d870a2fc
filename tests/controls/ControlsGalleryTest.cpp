/*
 * Places one instance of each control over a section of the output-page skin, set up the way the
 * window sets them up. It saves a screenshot and a three-times enlargement under the build
 * folder's screenshots directory. It also checks that each visible child widget changed its own
 * area compared with a snapshot of the bare page taken before any control existed.
 */
#include "ControlsTestSupport.h"

#include "controls/CGradientProgressCtrl.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CSLamp.h"
#include "controls/CTransparentStatic.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "platform/CSkinStore.h"
#include "platform/SkinBitmaps.h"

#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// The output page background behind every control, as the window shows them.
class PageBackdrop : public QWidget {
public:
    // Holds only a reference, so the skin store must outlive the backdrop.
    explicit PageBackdrop(const CSkinStore& skins) : m_Skins(skins) {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Draws a widget-sized piece of the output page bitmap starting at (40, 470), fetched at
        // the widget's device pixel ratio.
        p.drawPixmap(0, 0, m_Skins.Bitmap(skin::kOutputPage, devicePixelRatioF()), 40, 470, width(),
                     height());
    }

private:
    const CSkinStore& m_Skins;
};

// Renders one of each control to PNG under the build folder for a look by eye, and checks that
// each one painted something of its own over the page.
TEST(ControlsGalleryTest, RendersEveryControlToPng) {
    QtTestApp();
    CSkinStore skins;
    PageBackdrop page(skins);
    page.resize(520, 200);
    // Taken before any child exists, so every later comparison has a control-free reference at the
    // same place.
    const QImage bare = Snapshot(page);

    auto* placeholder = new QWidget(&page);
    placeholder->setGeometry(20, 20, 26, 120);
    auto* fader = new CXScrollBar(skins);
    fader->CreateFromStatic(page, placeholder);
    fader->SetRange(0, 240, true);
    fader->SetThumbColor(255);
    fader->SetPos(120, true);

    auto* gain = new CNumEdit(&page);
    gain->setGeometry(70, 20, 56, 16);
    auto* gainSpin = new CNumSpin(&page);
    gainSpin->setGeometry(126, 20, 14, 16);
    gainSpin->SetBuddy(gain);
    gainSpin->SetRange32(0, 240);
    gain->SetStep(0.1);
    gain->SetKind(3);
    gainSpin->SetPos(150);

    auto* delay = new CNumEdit(&page);
    delay->setGeometry(70, 50, 98, 18);
    auto* delaySpin = new CNumSpin(&page);
    delaySpin->setGeometry(168, 50, 14, 18);
    delaySpin->SetBuddy(delay);
    delaySpin->SetRange32(0, 2555);
    delay->SetKind(0);
    delaySpin->SetPos(536);

    auto* channel = new CXPButton(skins, &page);
    channel->setGeometry(70, 90, 80, 20);
    channel->setText(QStringLiteral("OUTPUT 1"));
    channel->SetNormalBitmap(196);
    channel->SetSelectedBitmap(197);
    channel->SetThirdBitmap(196);
    // Only the first channel button is selected, so both the selected and the normal look appear.
    channel->SetSelected(1);
    auto* other = new CXPButton(skins, &page);
    other->setGeometry(150, 90, 80, 20);
    other->setText(QStringLiteral("OUTPUT 2"));
    other->SetNormalBitmap(198);
    other->SetSelectedBitmap(199);
    other->SetThirdBitmap(199);

    auto* connection = new CXPStyleButton(&page);
    connection->setGeometry(250, 20, 90, 22);
    connection->setText(QStringLiteral("Connection"));
    connection->SetTextColor(0x0000FF);
    auto* program = new CXPStyleButton(&page);
    program->setGeometry(250, 50, 90, 22);
    program->setText(QStringLiteral("&Program"));
    // An enter event makes the second style button paint its hover look without moving the real
    // pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(program, &enter);
    auto* stage = new CXPStyleButton(&page);
    stage->setGeometry(350, 20, 70, 28);
    stage->setText(QStringLiteral("Out_EQ"));
    stage->SetColoredMode(1);
    stage->SetDown(1);
    auto* curve = new CXPStyleButton(&page);
    curve->setGeometry(430, 20, 40, 28);
    curve->setText(QStringLiteral("1"));
    curve->SetColoredMode(1);
    curve->SetDownColor(0x00FFFF);
    curve->SetDown(1);

    auto* lamp = new CSLamp(&page);
    lamp->setGeometry(250, 90, 56, 17);
    lamp->InitSegments();
    lamp->SetLevel(0);
    auto* lamp2 = new CSLamp(&page);
    lamp2->setGeometry(320, 90, 56, 17);
    lamp2->InitSegments();
    // Level 0x70 lights three segments and level 0 lights all six, as StaticControlsTest checks,
    // so the two lamps differ.
    lamp2->SetLevel(0x70);

    auto* progress = new CGradientProgressCtrl(&page);
    progress->setGeometry(250, 130, 88, 19);
    progress->SetRange(0, 42);
    progress->SetStartColor(255);
    progress->SetEndColor(0xFF0000);
    progress->SetPos(30);

    auto* caption = new CTransparentStatic(&page);
    caption->setGeometry(350, 130, 150, 20);
    caption->setText(QStringLiteral("Program Name"));
    // A light text colour keeps the caption readable on the dark page.
    caption->setStyleSheet(QStringLiteral("color: #dce1e8"));

    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage shot = Snapshot(page);
    const QString dir = QStringLiteral(DSP_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/controls_gallery.png")));
    // Nearest-neighbour scaling keeps the pixels sharp for inspection.
    ASSERT_TRUE(shot.scaled(shot.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                    .save(dir + QStringLiteral("/controls_gallery_x3.png")));

    // findChildren is recursive, so widgets inside controls are compared too. The hidden
    // placeholder is skipped because it paints nothing.
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (w->isHidden())
            continue;
        const QRect r = w->geometry();
        EXPECT_NE(shot.copy(r), bare.copy(r)) << w->metaObject()->className();
    }
}

} // namespace
