#include "QtTestApp.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CNumSpin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include <vector>

namespace {

QString Name(int id) {
    return QStringLiteral("ctrl%1").arg(id);
}

QStringList ChildOrder(const QWidget& w) {
    QStringList names;
    for (const QObject* child : w.children())
        if (child->isWidgetType())
            names << child->objectName();
    return names;
}

QStringList FocusChain(QWidget& w) {
    QStringList names;
    for (QWidget* next = w.nextInFocusChain(); next != &w; next = next->nextInFocusChain())
        names << next->objectName();
    return names;
}

QImage GrabActive(QWidget& window) {
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 10000));
    return window.grab().toImage();
}

// The controls of the pages not shown at start come after the first picture, and the page's
// background is painted ahead on another thread, as the program starts: that picture, and the
// window once they are there, are pixel for pixel the window made all at once and painted in
// the paint, with every control stacked where it was.
TEST(VexoDlgStartTest, FirstPictureIsTheWindowMadeAllAtOnce) {
    QtTestApp();
    CConsoleFrame reference;
    ASSERT_NE(reference.GetDlg().GetDlgItem(ctl::kGainEdit), nullptr); // everything made now
    reference.show();
    const QImage expected = reference.grab().toImage();

    CConsoleFrame frame(std::make_unique<CVexoDlg>(nullptr, CVexoDlg::PageArt::Ahead));
    CVexoDlg& dlg = frame.GetDlg();
    EXPECT_EQ(dlg.findChild<QWidget*>(Name(ctl::kGainEdit)), nullptr);
    frame.show();
    const QImage first = frame.grab().toImage();
    EXPECT_EQ(dlg.findChild<QWidget*>(Name(ctl::kBandSlopeBox[5])), nullptr)
        << "made before the first picture";
    EXPECT_TRUE(first == expected) << "first picture differs";

    // Made by the event loop after the paint, without anyone asking for them.
    QTRY_VERIFY_WITH_TIMEOUT(dlg.findChild<QComboBox*>(Name(ctl::kBandSlopeBox[5])) != nullptr,
                             10000);
    // Both windows have now laid out their bars as the event loop does after a show; each is
    // pictured while it is the active one (its field then shows the focus).
    EXPECT_TRUE(GrabActive(frame) == GrabActive(reference))
        << "picture after the deferred controls";
    EXPECT_EQ(ChildOrder(dlg), ChildOrder(reference.GetDlg()));
    EXPECT_EQ(FocusChain(dlg), FocusChain(reference.GetDlg()));
}

// A window used before it was ever painted makes a deferred control at its first use, hidden,
// and the page that owns it shows it and edits through it.
TEST(VexoDlgStartTest, AFieldOfAnotherPageIsMadeAtItsFirstUse) {
    QtTestApp();
    CVexoDlg dlg;
    EXPECT_EQ(dlg.findChild<QWidget*>(Name(ctl::kHpfFreqSpin)), nullptr);
    EXPECT_FALSE(dlg.IsItemShown(ctl::kGainEdit));
    ASSERT_NE(dlg.findChild<QWidget*>(Name(ctl::kHpfFreqSpin)), nullptr);
    for (const int id : {ctl::kThresholdEdit, ctl::kBandSlopeBox[0], ctl::kBandFieldBase})
        EXPECT_FALSE(dlg.IsItemShown(id)) << id;

    dlg.GetData().GetOut(1).SetGain(200);
    dlg.ChooseOutput(1);
    EXPECT_TRUE(dlg.IsItemShown(ctl::kGainEdit));
    EXPECT_TRUE(dlg.IsItemShown(ctl::kHpfFreqSpin));
    auto* gain = dlg.GetDlgItemAs<CNumSpin>(ctl::kGainSpin);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetPos(), 200);
    // The spinner's own notification reaches the window's handler.
    gain->SetPos(180);
    emit gain->Command(ctl::kGainSpin, 0);
    EXPECT_EQ(dlg.GetData().GetOut(1).GetGain(), 180);
}

} // namespace
