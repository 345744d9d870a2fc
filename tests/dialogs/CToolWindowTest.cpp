/*
 * Checks where a tool window is placed beside its owner. It also checks that the journal and the
 * several-unit send window close on their Close button, Esc and Ctrl+W, and that the typed IDs
 * caption's mnemonic moves focus to its field.
 */
#include "QtTestApp.h"

#include "dialogs/CFleetSendDlg.h"
#include "dialogs/CJournalDlg.h"
#include "dialogs/CToolWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

namespace toolwindowtest {

namespace fs = std::filesystem;

// Beside the owner where the screen has room; where it must cover the owner, below its menus.
TEST(ToolWindowPlace, BesideTheOwnerAndNeverOverItsMenus) {
    const QRect owner(0, 0, 1024, 814);
    const QSize size(640, 460);
    struct Case {
        QRect room;
        int clearTop;
        QPoint at;
    };
    // The owner is 1024 wide and the window 640 by 460. On a 2560 screen it goes right with an 8
    // pixel gap, at x 1032. On 1280 neither side fits, so x is 1280 minus 640, or 640, and y moves
    // down to clearTop 60. INT_MIN as clearTop leaves y at the owner's 0. In a 1024 by 500 room x
    // is 384 and y stays 60, even though 60 plus 460 passes 500.
    for (const Case& c : {Case{QRect(0, 0, 2560, 1440), 60, QPoint(1032, 0)},   // beside: free
                          Case{QRect(0, 0, 1280, 1024), 60, QPoint(640, 60)},   // over it: below
                          Case{QRect(0, 0, 1280, 1024), INT_MIN, QPoint(640, 0)},
                          Case{QRect(0, 0, 1024, 500), 60, QPoint(384, 60)}}) { // menus first
        EXPECT_EQ(CToolWindow::PlaceBeside(owner, size, c.room, c.clearTop), c.at)
            << c.room.width() << " x " << c.room.height() << ", clear from " << c.clearTop;
    }
}

// The journal and the several-unit window close like the traffic monitor: Close, Esc, Ctrl+W.
TEST(ToolWindowClose, CloseButtonEscAndCtrlWCloseTheJournalAndTheSeveralUnitWindow) {
    QtTestApp();
    const fs::path dir = fs::temp_directory_path() / "toolwindow-journal";
    fs::create_directories(dir);
    CJournalDlg journal{CJournal(dir)};
    CFleetSendDlg fleet({}, {});
    struct Case {
        QWidget* window;
        const char* closeName;
        std::function<void()> open;
    };
    for (const Case& c : {Case{&journal, "closeJournal", [&] { journal.Open(); }},
                          Case{&fleet, "closeFleetSend", [&] { fleet.Open(); }}}) {
        auto* close = c.window->findChild<QPushButton*>(QString::fromLatin1(c.closeName));
        ASSERT_NE(close, nullptr) << c.closeName;
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        const std::function<void()> ways[] = {
            [&] { QTest::mouseClick(close, Qt::LeftButton); },
            [&] { QTest::keyClick(c.window, Qt::Key_Escape); },
            [&] { QTest::keyClick(c.window, Qt::Key_W, Qt::ControlModifier); }};
        int way = 0;
        for (const auto& how : ways) {
            c.open();
            // Key clicks reach only an active window, so each way waits for activation after
            // opening.
            ASSERT_TRUE(QTest::qWaitForWindowActive(c.window)) << c.closeName;
            how();
            EXPECT_FALSE(c.window->isVisible()) << c.closeName << ", way " << way;
            ++way;
        }
    }
    fs::remove_all(dir);
}

// "More &IDs:" shows its key as a mnemonic of the typed IDs, not as an ampersand.
TEST(ToolWindowClose, TheTypedIdsCaptionHasItsFieldAsBuddy) {
    QtTestApp();
    CFleetSendDlg fleet({}, {});
    QLabel* caption = nullptr;
    // The caption is picked out by its text, with the ampersand marking its mnemonic.
    for (QLabel* label : fleet.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("IDs:")) && label->text().contains(QLatin1Char('&')))
            caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->buddy(), &fleet.GetTyped());
    fleet.Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fleet));
    QTest::keyClick(&fleet, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(fleet.GetTyped().hasFocus());
}

} // namespace toolwindowtest
