/*
 * Checks the copy dialog by running its DoModal with a modal handler that inspects the live
 * dialog, clicks a button with QTest and returns the dialog's result as the modal result. The
 * tests check that controls are reachable by their item IDs and that OK and Cancel end the run
 * with their own codes. They also check that the input and output radios switch which channel
 * combos are enabled and what the getters report. TearDown clears the handler each test installs.
 */
#include "QtTestApp.h"

#include "dialogs/CCopyDlg.h"
#include "platform/CUiPlatform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class CopyDlgTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    void TearDown() override { CUiPlatform::SetModalHandler({}); }
};

TEST_F(CopyDlgTest, ItsControlsAreFoundByIdAndItsButtonsEndTheModalRun) {
    struct Case {
        int button;
        int result;
    };
    // Each button should end the run with its own ID as the result.
    for (const Case c : {Case{CDlgDialog::IDOK, CDlgDialog::IDOK},
                         Case{CDlgDialog::IDCANCEL, CDlgDialog::IDCANCEL}}) {
        CCopyDlg dlg(nullptr);
        bool checked = false;
        // The handler runs in place of the event loop, so checks here see the dialog after
        // initialisation.
        CUiPlatform::SetModalHandler([&](QDialog& d) {
            auto& live = dynamic_cast<CCopyDlg&>(d);
            EXPECT_EQ(live.windowTitle(), QStringLiteral("Copy Channel"));
            EXPECT_EQ(live.objectName(), QStringLiteral("dlg224"));
            EXPECT_EQ(live.GetItemText(CCopyDlg::kRadioInput), QStringLiteral("Select  InPut"));
            EXPECT_EQ(live.GetItemText(CCopyDlg::kRadioOutput), QStringLiteral("Select  OutPut"));
            EXPECT_NE(live.GetDlgItemAs<QRadioButton>(CCopyDlg::kRadioInput), nullptr);
            for (const int id :
                 {CCopyDlg::kSrcIn, CCopyDlg::kDstIn, CCopyDlg::kSrcOut, CCopyDlg::kDstOut})
                EXPECT_NE(live.GetDlgItemAs<QComboBox>(id), nullptr) << id;
            EXPECT_EQ(live.GetItemText(CDlgDialog::IDOK), QStringLiteral("OK"));
            EXPECT_EQ(live.GetItemText(CDlgDialog::IDCANCEL), QStringLiteral("Cancel"));
            // A picture for looking at.
            EXPECT_TRUE(live.grab().save(QStringLiteral(DSP_BINARY_DIR "/dialog_copy.png")));
            auto* button = live.GetDlgItemAs<QPushButton>(c.button);
            // A missing button returns -1, which no case expects, so the DoModal check fails
            // instead of the click using a null pointer.
            if (button == nullptr)
                return -1;
            QTest::mouseClick(button, Qt::LeftButton);
            // Set only after the click, so the flag proves the handler ran to the end.
            checked = true;
            return live.result();
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_TRUE(checked);
    }
}

TEST_F(CopyDlgTest, StartsOnTheInputSideWithTheConfiguredChannels) {
    CCopyDlg dlg(nullptr, 0);
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& live = dynamic_cast<CCopyDlg&>(d);
        EXPECT_EQ(live.windowTitle(), QStringLiteral("Copy Channel"));
        auto* srcIn = live.GetDlgItemAs<QComboBox>(CCopyDlg::kSrcIn);
        auto* dstOut = live.GetDlgItemAs<QComboBox>(CCopyDlg::kDstOut);
        // Two input sources and four output destinations are offered, and every combo starts at
        // its first entry.
        EXPECT_EQ(srcIn->count(), 2);
        EXPECT_EQ(srcIn->itemText(1), QStringLiteral("InPut B"));
        EXPECT_EQ(dstOut->count(), 4);
        EXPECT_EQ(dstOut->itemText(3), QStringLiteral("OutPut 4"));
        for (const int id : {CCopyDlg::kSrcIn, CCopyDlg::kDstIn, CCopyDlg::kSrcOut,
                             CCopyDlg::kDstOut})
            EXPECT_EQ(live.GetDlgItemAs<QComboBox>(id)->currentIndex(), 0);
        EXPECT_TRUE(live.GetDlgItemAs<QRadioButton>(CCopyDlg::kRadioInput)->isChecked());
        // With the input side chosen, the input combos take a choice and the output combos are
        // greyed out.
        EXPECT_TRUE(live.IsItemEnabled(CCopyDlg::kSrcIn));
        EXPECT_FALSE(live.IsItemEnabled(CCopyDlg::kDstOut));
        QTest::mouseClick(live.GetDlgItem(CDlgDialog::IDOK), Qt::LeftButton);
        return live.result();
    });
    EXPECT_EQ(dlg.DoModal(), CDlgDialog::IDOK);
    EXPECT_EQ(dlg.GetSide(), 0);
    EXPECT_EQ(dlg.GetSrcIn(), 0);
    EXPECT_EQ(dlg.GetDstIn(), 0);
}

TEST_F(CopyDlgTest, TheSideRadiosSwapWhichCombosTakeAChoice) {
    CCopyDlg dlg(nullptr, 0);
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& live = dynamic_cast<CCopyDlg&>(d);
        QTest::mouseClick(live.GetDlgItem(CCopyDlg::kRadioOutput), Qt::LeftButton);
        EXPECT_FALSE(live.IsItemEnabled(CCopyDlg::kSrcIn));
        EXPECT_FALSE(live.IsItemEnabled(CCopyDlg::kDstIn));
        EXPECT_TRUE(live.IsItemEnabled(CCopyDlg::kSrcOut));
        EXPECT_TRUE(live.IsItemEnabled(CCopyDlg::kDstOut));
        live.GetDlgItemAs<QComboBox>(CCopyDlg::kSrcOut)->setCurrentIndex(3);
        live.GetDlgItemAs<QComboBox>(CCopyDlg::kDstOut)->setCurrentIndex(1);
        // kDstIn is disabled at this point, yet setCurrentIndex still changes it and GetDstIn
        // reports 1. So each getter reads its combo whichever side is chosen.
        live.GetDlgItemAs<QComboBox>(CCopyDlg::kDstIn)->setCurrentIndex(1);
        QTest::mouseClick(live.GetDlgItem(CDlgDialog::IDOK), Qt::LeftButton);
        return live.result();
    });
    EXPECT_EQ(dlg.DoModal(), CDlgDialog::IDOK);
    EXPECT_EQ(dlg.GetSide(), 1);
    EXPECT_EQ(dlg.GetSrcOut(), 3);
    EXPECT_EQ(dlg.GetDstOut(), 1);
    EXPECT_EQ(dlg.GetDstIn(), 1);
}

} // namespace
