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
    for (const Case c : {Case{CDlgDialog::IDOK, CDlgDialog::IDOK},
                         Case{CDlgDialog::IDCANCEL, CDlgDialog::IDCANCEL}}) {
        CCopyDlg dlg(nullptr);
        bool checked = false;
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
            if (button == nullptr)
                return -1;
            QTest::mouseClick(button, Qt::LeftButton);
            checked = true;
            return live.result();
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_TRUE(checked);
    }
}

} // namespace
