/*
 * Tests CDlgWindow's access to its controls and timers by ID. TestWindow creates a label 10 and an
 * edit 11 through m_Controls. The first test reads and writes text, visibility, enabled state and
 * geometry by ID, and an unknown ID such as 99 gives an empty string or an empty rect. The second
 * test starts timers by ID, sees OnTimer receive that ID, and checks that killing one timer leaves
 * the others running and that an unknown ID is ignored.
 */
#include "QtTestApp.h"

#include "platform/CDlgWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace {

class TestWindow : public CDlgWindow {
public:
    TestWindow() {
        m_Controls.Create<QLabel>(10, QStringLiteral("Text"), QStringLiteral("one"), this);
        m_Controls.Create<QLineEdit>(11, QStringLiteral("Edit"), this);
    }
    // Ticks are recorded in the order they arrive, so front() is the first timer that fired.
    void OnTimer(int id) override { m_Ticks.push_back(id); }
    std::vector<int> m_Ticks;
};

TEST(DlgWindowTest, ControlsAreShownMovedAndWrittenById) {
    QtTestApp();
    TestWindow w;
    w.SetItemText(10, QStringLiteral("two"));
    w.SetItemText(11, QStringLiteral("typed"));
    EXPECT_EQ(w.GetItemText(10), QStringLiteral("two"));
    EXPECT_EQ(w.GetItemText(11), QStringLiteral("typed"));
    EXPECT_EQ(w.GetItemText(99), QString());

    w.ShowItem(10, false);
    EXPECT_FALSE(w.IsItemShown(10));
    EXPECT_TRUE(w.IsItemShown(11));
    w.EnableItem(11, false);
    EXPECT_FALSE(w.IsItemEnabled(11));

    w.MoveItem(10, 5, 6, 70, 20);
    // The earlier call set the size to 70 by 20, and this two-argument form moves the control
    // without changing that size.
    w.MoveItem(10, 30, 40); // keeps the size
    EXPECT_EQ(w.GetItemRect(10), QRect(30, 40, 70, 20));
    EXPECT_EQ(w.GetItemRect(99), QRect());
}

TEST(DlgWindowTest, TimersAreKeptAndReportedById) {
    QtTestApp();
    TestWindow w;
    EXPECT_FALSE(w.AnyTimerRunning());
    w.SetTimer(1, 100000);
    w.SetTimer(2, 0);
    EXPECT_TRUE(w.IsTimerRunning(1));
    EXPECT_TRUE(w.IsTimerRunning(2));
    // Timer 2 fires on the next pass of the event loop; timer 1 is far away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.m_Ticks.empty(); }, 5000));
    EXPECT_EQ(w.m_Ticks.front(), 2);
    w.KillTimer(2);
    w.KillTimer(7); // never started: nothing happens
    EXPECT_FALSE(w.IsTimerRunning(2));
    EXPECT_TRUE(w.AnyTimerRunning());
    w.KillTimer(1);
    EXPECT_FALSE(w.AnyTimerRunning());
}

} // namespace
