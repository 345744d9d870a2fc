/*
 * Tests the program slot dialog and the copy dialog as a user would drive them. Run installs a
 * modal handler that gets the live dialog when DoModal shows it and lets a lambda operate it. The
 * dialog's result then becomes DoModal's return value. Click sends a real mouse click to the
 * control with the given ID. Slot names are "Name1" onward, message box texts collect in
 * m_Messages, and the delete callback's slots collect in m_Deleted.
 */
#include "QtTestApp.h"

#include "app/CVexoDlg.h"
#include "dialogs/CProgramDlg.h"
#include "dialogs/CCopyDlg.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ProgramDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // Names are one-based: index i holds "Name" + (i + 1), so row 4 shows Name5.
        for (int i = 0; i < CProgramDlg::kSlots; ++i)
            m_Names[static_cast<std::size_t>(i)] = "Name" + std::to_string(i + 1);
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
    }
    void TearDown() override {
        CUiPlatform::SetMessageBoxHandler({});
        // Run leaves its handler installed, so it is cleared here along with the message box
        // handler.
        CUiPlatform::SetModalHandler({});
    }
    // Runs the dialog with `operate` as the operator; returns the dialog's result.
    int Run(CProgramDlg& dlg, const std::function<void(CProgramDlg&)>& operate) {
        // operate is captured by reference; this works because DoModal calls the handler before
        // Run returns.
        CUiPlatform::SetModalHandler([&](QDialog& d) {
            auto& live = dynamic_cast<CProgramDlg&>(d);
            operate(live);
            // While the dialog stays open its result is 0; the tests rely on this to tell whether
            // a click closed it.
            return live.result();
        });
        return dlg.DoModal();
    }
    static void Click(CProgramDlg& dlg, int id) {
        // With no position given, QTest clicks the widget's centre.
        QTest::mouseClick(dlg.GetDlgItem(id), Qt::LeftButton);
    }

    CProgramDlg::SlotNames m_Names;
    QStringList m_Messages;
    std::vector<int> m_Deleted;
};

TEST_F(ProgramDlgTest, OpensOnTheSlotOfTheLastRecallWithItsIdAndName) {
    // The last recalled slot is one-based: 5 selects row 4, with ID 5 and Name5 shown beside the
    // list.
    CProgramDlg dlg(nullptr, m_Names, 5, true, {});
    Run(dlg, [](CProgramDlg& d) {
        auto* list = d.GetDlgItemAs<QTableWidget>(CProgramDlg::kList);
        EXPECT_EQ(list->rowCount(), 30);
        EXPECT_EQ(list->item(29, 0)->text(), QStringLiteral("30"));
        EXPECT_EQ(list->item(29, 1)->text(), QStringLiteral("Name30"));
        EXPECT_EQ(list->currentRow(), 4);
        EXPECT_EQ(d.GetItemText(CProgramDlg::kIdEdit), QStringLiteral("5"));
        EXPECT_EQ(d.GetItemText(CProgramDlg::kNameEdit), QStringLiteral("Name5"));
        EXPECT_TRUE(d.GetDlgItemAs<QLineEdit>(CProgramDlg::kNameEdit)->isReadOnly());
        EXPECT_TRUE(d.GetDlgItemAs<QRadioButton>(CProgramDlg::kRadios[0])->isChecked());
        // A picture for looking at.
        EXPECT_TRUE(d.grab().save(QStringLiteral(DSP_BINARY_DIR "/dialog_program.png")));
        // Rows are zero-based, so row 11 shows ID 12; OK with the default radio gives
        // RecallFromDevice.
        d.OnRowClicked(11);
        EXPECT_EQ(d.GetItemText(CProgramDlg::kIdEdit), QStringLiteral("12"));
        Click(d, CDlgDialog::IDOK);
    });
    EXPECT_EQ(dlg.GetOperation(), CProgramDlg::RecallFromDevice);
    EXPECT_EQ(dlg.GetSelectedRow(), 11);
    EXPECT_EQ(dlg.GetProgramName(), "Name12");

    // Slot 0, meaning no earlier recall, opens on row 0.
    CProgramDlg fresh(nullptr, m_Names, 0, true, {});
    Run(fresh, [](CProgramDlg& d) { Click(d, CDlgDialog::IDOK); });
    EXPECT_EQ(fresh.GetSelectedRow(), 0);
}

TEST_F(ProgramDlgTest, OnlyStoreToDeviceMakesTheNameWritableAndChecksItsLength) {
    const struct {
        int radio;
        bool writable;
    } radios[] = {{1261, true}, {1109, true}, {1260, false}, {1261, true}, {1262, false},
                  {1110, false}, {1261, true}, {1263, false}, {1111, false}};
    CProgramDlg dlg(nullptr, m_Names, 0, true, {});
    const int result = Run(dlg, [&](CProgramDlg& d) {
        auto* name = d.GetDlgItemAs<QLineEdit>(CProgramDlg::kNameEdit);
        for (const auto& r : radios) {
            Click(d, r.radio);
            EXPECT_EQ(!name->isReadOnly(), r.writable) << r.radio;
        }
        Click(d, 1261);
        // An empty name gives the first message and a 13-character name the second; both leave the
        // dialog open.
        d.SetItemText(CProgramDlg::kNameEdit, QString());
        Click(d, CDlgDialog::IDOK);
        d.SetItemText(CProgramDlg::kNameEdit, QStringLiteral("ThirteenChars"));
        Click(d, CDlgDialog::IDOK);
        EXPECT_EQ(d.result(), 0); // still open
        // Enter moves the focus only.
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(d.result(), 0);
        // Exactly twelve characters pass, and OK closes the dialog.
        d.SetItemText(CProgramDlg::kNameEdit, QStringLiteral("TwelveChars!"));
        Click(d, CDlgDialog::IDOK);
    });
    EXPECT_EQ(result, CDlgDialog::IDOK);
    EXPECT_EQ(m_Messages, (QStringList{"FileName not NULL", "FileName Lenght not 12"}));
    EXPECT_EQ(dlg.GetOperation(), CProgramDlg::StoreToDevice);
    EXPECT_EQ(dlg.GetProgramName(), "TwelveChars!");
}

TEST_F(ProgramDlgTest, DeleteEmptiesTheSlotOnlyWhenConnected) {
    // A new dialog for each state, with the same row and clicks.
    for (const bool connected : {false, true}) {
        m_Messages.clear();
        m_Deleted.clear();
        CProgramDlg dlg(nullptr, m_Names, 0, connected,
                        [this](int slot) { m_Deleted.push_back(slot); });
        const int result = Run(dlg, [](CProgramDlg& d) {
            d.OnRowClicked(6);
            Click(d, CProgramDlg::kDelete);
            // When Delete does not close the dialog, Cancel ends it, so both runs return IDCANCEL.
            if (d.result() == 0)
                Click(d, CDlgDialog::IDCANCEL);
        });
        EXPECT_EQ(result, CDlgDialog::IDCANCEL);
        if (connected) {
            EXPECT_TRUE(m_Messages.isEmpty());
            // The callback gets the one-based slot: row 6 is slot 7. The fixture's name array, the
            // list cell and the name field are all expected to be emptied.
            EXPECT_EQ(m_Deleted, std::vector<int>{7});
            EXPECT_EQ(m_Names[6], "");
            EXPECT_EQ(dlg.GetDlgItemAs<QTableWidget>(CProgramDlg::kList)->item(6, 1)->text(),
                      QString());
            EXPECT_EQ(dlg.GetItemText(CProgramDlg::kNameEdit), QString());
        } else {
            EXPECT_EQ(m_Messages, QStringList{"Please Open COM_port"});
            EXPECT_TRUE(m_Deleted.empty());
            // Not connected: one box and no callback, and the name array is unchanged.
            EXPECT_EQ(m_Names[6], "Name7");
        }
    }
}

} // namespace

namespace {

// The window's side of the copy, without a processor on the line: the queue shows what is sent.
TEST_F(ProgramDlgTest, CopyWithoutTouchingSendsInputAEvenDuringARead) {
    CVexoDlg window;
    // Connected with a read in progress; the test expects the copy to be queued anyway.
    window.m_bConnected = 1;
    window.m_bTransfer = 1;
    CAudio_InData& a = window.GetData().GetIn(0);
    a.GetBand(1).SetBypass(0);
    a.GetBand(1).SetFreqIndex(0); // the lower end bypasses the band
    // Cleared again after SetFreqIndex, which bypasses the band at the lower end.
    a.GetBand(1).SetBypass(0);
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& live = dynamic_cast<CCopyDlg&>(d);
        // OK with the default choices copies input A onto itself.
        live.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
        return live.result();
    });
    window.OnCopy();
    ASSERT_EQ(window.GetCommand().GetQueueSize(), 1u);
    // No processor reads the line, so the queue holds the one frame built by the copy.
    EXPECT_EQ(window.GetCommand().GetHead()->m_Frame.size(), 59u);
    EXPECT_EQ(a.GetBand(1).GetBypass(), 0); // source and target the same: nothing changes

    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& live = dynamic_cast<CCopyDlg&>(d);
        // Index 1 targets input B, GetIn(1).
        live.GetDlgItemAs<QComboBox>(CCopyDlg::kDstIn)->setCurrentIndex(1);
        live.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
        return live.result();
    });
    window.OnCopy();
    // The second copy adds a frame, and nothing drains the first.
    EXPECT_EQ(window.GetCommand().GetQueueSize(), 2u);
    EXPECT_EQ(window.GetData().GetIn(1).GetBand(1).GetFreqIndex(), 0);
    // Input B takes frequency index 0 and comes out bypassed, even though the source band's bypass
    // was cleared after its index was set.
    EXPECT_NE(window.GetData().GetIn(1).GetBand(1).GetBypass(), 0);
}

} // namespace

namespace {

// The slot can be chosen without the mouse: the arrow keys in the list move the choice, and
// Tab goes on to the next control.
TEST_F(ProgramDlgTest, ArrowKeysInTheListChooseTheSlot) {
    CProgramDlg dlg(nullptr, m_Names, 5, true, {});
    Run(dlg, [](CProgramDlg& d) {
        auto* list = d.GetDlgItemAs<QTableWidget>(CProgramDlg::kList);
        list->setFocus();
        // Starting on row 4 (slot 5), two Downs reach row 6, which shows ID 7 and Name7; Up goes
        // back to row 5.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(d.GetSelectedRow(), 6);
        EXPECT_EQ(d.GetItemText(CProgramDlg::kIdEdit), QStringLiteral("7"));
        EXPECT_EQ(d.GetItemText(CProgramDlg::kNameEdit), QStringLiteral("Name7"));
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(d.GetSelectedRow(), 5);
        // Tab leaves the list: it is no trap for the keyboard.
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_NE(d.focusWidget(), list);
        // OnOK is called directly because Tab has moved the focus away from the list; the chosen
        // row 5 is kept.
        d.OnOK();
    });
    EXPECT_EQ(dlg.GetSelectedRow(), 5);
}

// The slot shown beside the list only shows it: it takes no focus and no keys, looks unlike a
// field to type in, and the slot stored to is the row chosen in the list.
TEST_F(ProgramDlgTest, TheSlotFieldIsPlainlyReadOnlyAndTheListChoosesTheSlot) {
    CProgramDlg dlg(nullptr, m_Names, 0, true, {});
    Run(dlg, [](CProgramDlg& d) {
        // Shown so that focus and clicks behave as they do for a visible dialog.
        d.show();
        auto* id = d.GetDlgItemAs<QLineEdit>(CProgramDlg::kIdEdit);
        auto* name = d.GetDlgItemAs<QLineEdit>(CProgramDlg::kNameEdit);
        EXPECT_TRUE(id->isReadOnly());
        EXPECT_EQ(id->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(id->hasFrame());
        EXPECT_NE(id->palette().color(QPalette::Base), name->palette().color(QPalette::Base))
            << "drawn as the dialog's background, not as a field";
        // The store radio, which makes the name writable, so OK stores to the device.
        Click(d, 1261);
        QTest::mouseClick(id, Qt::LeftButton);
        EXPECT_NE(d.focusWidget(), id);
        // A typed key is ignored and the field still shows 1, the slot of row 0.
        QTest::keyClicks(id, QStringLiteral("3"));
        EXPECT_EQ(id->text(), QStringLiteral("1"));
        EXPECT_EQ(d.GetSelectedRow(), 0);
        auto* list = d.GetDlgItemAs<QTableWidget>(CProgramDlg::kList);
        // A click in the name column of row 2 chooses slot 3 and updates the ID field.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2, 1)).center());
        EXPECT_EQ(id->text(), QStringLiteral("3"));
        d.SetItemText(CProgramDlg::kNameEdit, QStringLiteral("Three"));
        Click(d, CDlgDialog::IDOK);
        // Hidden before the handler returns, as it was shown only for these checks.
        d.hide();
    });
    EXPECT_EQ(dlg.GetOperation(), CProgramDlg::StoreToDevice);
    // Row 2 plus one gives the stored slot 3.
    EXPECT_EQ(dlg.GetSelectedRow() + 1, 3);
}

} // namespace
