#include "QtTestApp.h"

#include "platform/CDlgWindow.h"
#include "platform/CUiPlatform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kPeriodMs = 100;

// A window whose timer 1 opens a box from its own handler on the second tick and a second
// box on the fifth, while a thread posts events to it the whole time.
class BoxWindow : public CDlgWindow {
public:
    void OnTimer(int id) override {
        if (id != 1)
            return;
        ++m_nTicks;
        if (m_nTicks == 2)
            CUiPlatform::PostMessageBox(this, QStringLiteral("first"), QMessageBox::NoIcon,
                                        QString(), [this] { m_Order.push_back(1); });
        if (m_nTicks == 5)
            CUiPlatform::PostMessageBox(this, QStringLiteral("second"), QMessageBox::NoIcon,
                                        QString(), [this] { m_Order.push_back(2); });
    }
    bool event(QEvent* e) override {
        if (e->type() == kPosted) {
            ++m_nPosted;
            return true;
        }
        return CDlgWindow::event(e);
    }

    static constexpr auto kPosted = static_cast<QEvent::Type>(QEvent::User + 7);
    int m_nTicks = 0;
    int m_nPosted = 0;
    std::vector<int> m_Order;
};

bool BoxShown(const QString& text) {
    for (QWidget* tl : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(tl);
            box != nullptr && box->isVisible() && box->text() == text)
            return true;
    return false;
}

QString OpenBoxText() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr ? box->text() : QString();
}

TEST(UiPlatformTest, TimersAndPostedEventsRunUnderBoxesOpenedFromATimer) {
    QtTestApp();
    BoxWindow w;
    w.show();
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop) {
            QCoreApplication::postEvent(&w, new QEvent(BoxWindow::kPosted));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // Watch from outside the window's handlers: what is open, and how far things got.
    int ticksAtFirst = -1;
    int postedAtFirst = -1;
    int ticksUnderFirst = -1;
    int postedUnderFirst = -1;
    bool secondOverFirst = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString open = OpenBoxText();
        if (open == QStringLiteral("first") && ticksAtFirst < 0) {
            ticksAtFirst = w.m_nTicks;
            postedAtFirst = w.m_nPosted;
        }
        if (open == QStringLiteral("second") && !secondOverFirst) {
            ticksUnderFirst = w.m_nTicks;
            postedUnderFirst = w.m_nPosted;
            // The first box is still there, below the second.
            secondOverFirst = BoxShown(QStringLiteral("first"));
        }
        // Let both stay open for a few periods, then close the top one, then the other.
        if (open == QStringLiteral("second") && w.m_nTicks >= 8)
            QApplication::activeModalWidget()->close();
        else if (open == QStringLiteral("first") && !w.m_Order.empty())
            QApplication::activeModalWidget()->close();
        else if (!open.isEmpty() && clock.elapsed() > 8000)
            QApplication::activeModalWidget()->close(); // stuck: fail rather than hang
    });
    watch.start();
    w.SetTimer(1, kPeriodMs);

    EXPECT_TRUE(QTest::qWaitFor([&] { return w.m_Order.size() == 2; }, 10000));
    stop = true;
    poster.join();
    w.KillTimer(1);

    // The box opened after the handler of tick 2 returned, and the same timer went on ticking
    // (and events kept arriving) underneath it until the second box came on top.
    EXPECT_EQ(ticksAtFirst, 2);
    EXPECT_TRUE(secondOverFirst);
    EXPECT_EQ(ticksUnderFirst, 5);
    EXPECT_GT(postedUnderFirst, postedAtFirst);
    EXPECT_GE(w.m_nTicks, 8);
    // What follows each box ran when that box was closed: the second first.
    EXPECT_EQ(w.m_Order, (std::vector<int>{2, 1}));
}

TEST(UiPlatformTest, PostedBoxesKeepTheirOrderAndReachTheHookWithTheirDetail) {
    QtTestApp();
    struct Shown {
        QString text;
        QString detail;
    };
    std::vector<Shown> shown;
    std::vector<QString> after;
    CUiPlatform::SetMessageBoxHandler(
        [&](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
            shown.push_back({text, detail});
        });
    QWidget owner;
    CUiPlatform::PostMessageBox(&owner, QStringLiteral("one"), QMessageBox::Critical,
                                QStringLiteral("why"), [&] { after.push_back("one"); });
    CUiPlatform::PostMessageBox(&owner, QStringLiteral("two"));
    CUiPlatform::PostMessageBox(nullptr, QStringLiteral("three"), QMessageBox::NoIcon, QString(),
                                [&] { after.push_back("three"); });
    // Nothing is shown from inside the caller.
    EXPECT_TRUE(shown.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, QStringLiteral("one"));
    EXPECT_EQ(shown[0].detail, QStringLiteral("why"));
    EXPECT_EQ(shown[1].text, QStringLiteral("two"));
    EXPECT_EQ(shown[2].text, QStringLiteral("three"));
    EXPECT_EQ(after, (std::vector<QString>{"one", "three"}));

    // An owner gone before the box could open: no box, nothing after it.
    {
        QWidget gone;
        CUiPlatform::PostMessageBox(&gone, QStringLiteral("late"), QMessageBox::NoIcon,
                                    QString(), [&] { after.push_back("late"); });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(after.size(), 2u);
    CUiPlatform::SetMessageBoxHandler({});
}


TEST(UiPlatformTest, ABurstOfTheSameAlertOpensOneBoxAndLeavesTheTimerRunning) {
    QtTestApp();
    // A timer that hits the same fault on every tick, as a bad value met by every frame would,
    // and once a different one.
    int ticks = 0;
    int afterEach = 0;
    QTimer fault;
    fault.setInterval(20);
    QObject::connect(&fault, &QTimer::timeout, [&] {
        ++ticks;
        for (int k = 0; k < 2; ++k)
            CUiPlatform::PostMessageBox(nullptr, QStringLiteral("Out of Range"),
                                        QMessageBox::NoIcon, QStringLiteral("Allowed: 0 to 1"),
                                        [&] { ++afterEach; });
        if (ticks == 3)
            CUiPlatform::PostMessageBox(nullptr, QStringLiteral("Pos Error"));
    });
    int mostOpen = 0;
    int ticksWhileOpen = 0;
    bool otherShown = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        int open = 0;
        for (QWidget* tl : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(tl); box != nullptr && box->isVisible())
                open += box->text() == QStringLiteral("Out of Range") ? 1 : 0;
        mostOpen = std::max(mostOpen, open);
        if (open > 0)
            ticksWhileOpen = ticks;
        otherShown = otherShown || BoxShown(QStringLiteral("Pos Error"));
        // The operator reads for a while, then closes what is open until nothing is left.
        if (ticks >= 20 || clock.elapsed() > 8000) {
            fault.stop();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    watch.start();
    fault.start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !fault.isActive() && QApplication::activeModalWidget() == nullptr; }, 15000));
    watch.stop();
    QCoreApplication::processEvents();

    EXPECT_EQ(mostOpen, 1);
    EXPECT_GE(ticksWhileOpen, 20) << "the timer kept firing under the box";
    EXPECT_TRUE(otherShown) << "a different box is not a repeat";
    // What was to follow each box, shown or left out, ran.
    EXPECT_EQ(afterEach, 2 * ticks);
}

TEST(UiPlatformTest, TheSameBoxFromUnderItselfIsLeftOutAndShowsAgainOnceClosed) {
    QtTestApp();
    std::vector<QString> shown;
    CUiPlatform::SetMessageBoxHandler(
        [&](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
            shown.push_back(text + "/" + detail);
            // What runs while the box is open raises the same alert, and another detail.
            if (shown.size() == 1) {
                CUiPlatform::MessageBox(nullptr, text, QMessageBox::NoIcon, detail);
                CUiPlatform::MessageBox(nullptr, text, QMessageBox::NoIcon, "other");
            }
        });
    CUiPlatform::MessageBox(nullptr, QStringLiteral("Pos Error"), QMessageBox::NoIcon, "a");
    CUiPlatform::MessageBox(nullptr, QStringLiteral("Pos Error"), QMessageBox::NoIcon, "a");
    CUiPlatform::SetMessageBoxHandler({});
    EXPECT_EQ(shown, (std::vector<QString>{"Pos Error/a", "Pos Error/other", "Pos Error/a"}));
}

} // namespace
