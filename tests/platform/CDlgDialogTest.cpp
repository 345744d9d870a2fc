/*
 * Tests a dialog built on CDlgDialog. Its controls are created by ID in the constructor, and
 * OnInitDialog has run once before the modal handler set through CUiPlatform receives the live
 * dialog. That handler stands in for the modal loop: it clicks OK by mouse, checks that an OnOK
 * refusing an empty field leaves the dialog running, and returns the result that DoModal then
 * gives back. TearDown clears the handler, so the Escape test goes through the real modal loop and
 * gets IDCANCEL.
 */
#include "QtTestApp.h"

#include "platform/CDlgDialog.h"
#include "platform/CUiPlatform.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A dialog whose OK refuses an empty field, as the console's dialogs validate on OK.
class NameDlg : public CDlgDialog {
public:
    // The number given to the base shows up in the object name as dlg229, which the first test
    // checks.
    NameDlg() : CDlgDialog(229, nullptr) {
        m_Controls.Create<QLineEdit>(1001, QStringLiteral("Name"), this);
        auto& ok = m_Controls.Create<QPushButton>(IDOK, QStringLiteral("OK"),
                                                  QStringLiteral("OK"), this);
        // Every click goes through the override, so m_nOkPressed counts refused presses too: the
        // empty-field click makes it 1 and the accepted one 2.
        connect(&ok, &QPushButton::clicked, this, [this] { OnOK(); });
    }
    void OnOK() override {
        ++m_nOkPressed;
        // Returning before the base OnOK leaves result() at 0, so the dialog keeps running.
        if (GetItemText(1001).isEmpty())
            return;
        CDlgDialog::OnOK();
    }
    void OnTimer(int id) override { m_nTimer = id; }

    int m_nInits = 0;
    int m_nOkPressed = 0;
    int m_nTimer = 0;

protected:
    void OnInitDialog() override {
        ++m_nInits;
        SetItemText(1001, QStringLiteral("set up"));
        // An interval of 0 makes timer 5 fire on the next pass of the event loop, which the
        // handler waits for with qWaitFor.
        SetTimer(5, 0);
    }
};

class DlgDialogTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    // Clearing the hook stops one test's handler from catching the next test's DoModal.
    void TearDown() override { CUiPlatform::SetModalHandler({}); }
};

TEST_F(DlgDialogTest, TheModalHookGetsTheLiveDialogAfterItsInitialisation) {
    NameDlg dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("dlg229"));
    int seenInits = -1;
    QString seenText;
    CUiPlatform::SetModalHandler([&](QDialog& d) {
        auto& live = dynamic_cast<NameDlg&>(d);
        seenInits = live.m_nInits;
        seenText = live.GetItemText(1001);
        // The dialog's own OK validation runs on a click of its button.
        live.SetItemText(1001, QString());
        QTest::mouseClick(live.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK), Qt::LeftButton);
        EXPECT_EQ(live.m_nOkPressed, 1);
        EXPECT_EQ(live.result(), 0); // refused: still running
        live.SetItemText(1001, QStringLiteral("kept"));
        QTest::mouseClick(live.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK), Qt::LeftButton);
        // Its timers run by ID as the main window's do.
        EXPECT_TRUE(QTest::qWaitFor([&] { return live.m_nTimer == 5; }, 5000));
        // Whatever the hook returns becomes DoModal's value; after the accepted click this is
        // IDOK.
        return live.result();
    });
    EXPECT_EQ(dlg.DoModal(), CDlgDialog::IDOK);
    EXPECT_EQ(seenInits, 1);
    EXPECT_EQ(seenText, QStringLiteral("set up"));
    EXPECT_EQ(dlg.m_nOkPressed, 2);
    EXPECT_EQ(dlg.GetItemText(1001), QStringLiteral("kept"));
}

TEST_F(DlgDialogTest, EscIsCancelInTheRealModalLoop) {
    NameDlg dlg;
    // The single shot runs only once DoModal's loop is spinning, and waiting for exposure makes
    // the Escape key reach the shown dialog.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), CDlgDialog::IDCANCEL);
    EXPECT_EQ(dlg.m_nInits, 1);
}

} // namespace
