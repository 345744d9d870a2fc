#include "QtTestApp.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "platform/CUiPlatform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The window with every control notification it hands to its handlers noted.
class RecordingDlg : public CVexoDlg {
public:
    void OnCommand(int id, int code) override {
        m_Commands.push_back(id);
        CVexoDlg::OnCommand(id, code);
    }
    std::vector<int> Ids() const { return m_Controls.Ids(); }
    std::vector<int> m_Commands;
};

enum class Page { InputMain, OutputMain, InputEq, OutputEq };

struct PageCase {
    Page page;
    const char* name;
};

class FrameHitTest : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override {
        QtTestApp();
        CUiPlatform::SetModalHandler([this](QDialog& d) {
            m_Dialogs.push_back(d.metaObject()->className());
            return 0; // cancelled
        });
        CUiPlatform::SetMessageBoxHandler([](QWidget*, const QString&, QMessageBox::Icon,
                                             const QString&) {});
        auto dlg = std::make_unique<RecordingDlg>();
        m_pDlg = dlg.get();
        m_Frame = std::make_unique<CConsoleFrame>(std::move(dlg));
        m_Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Frame.get()));
    }
    void TearDown() override {
        m_Frame.reset();
        CUiPlatform::SetModalHandler({});
        CUiPlatform::SetMessageBoxHandler({});
    }
    void ShowPage(Page page) {
        const bool output = page == Page::OutputMain || page == Page::OutputEq;
        const bool eq = page == Page::InputEq || page == Page::OutputEq;
        output ? m_pDlg->ChooseOutput(0) : m_pDlg->ChooseInput(0);
        if ((m_pDlg->m_bEqPage != 0) != eq)
            m_pDlg->ToggleEqPage();
    }
    // The page's controls the operator can see, by ID.
    std::vector<int> VisibleControls() const {
        std::vector<int> ids;
        for (const int id : m_pDlg->Ids())
            if (QWidget* w = m_pDlg->GetDlgItem(id); w != nullptr && w->isVisibleTo(m_pDlg))
                ids.push_back(id);
        return ids;
    }
    // Where a control's centre lies in the frame's own window.
    QPoint CentreInWindow(const QWidget& w) const {
        return w.mapTo(m_Frame.get(), w.rect().center());
    }

    std::unique_ptr<CConsoleFrame> m_Frame;
    RecordingDlg* m_pDlg = nullptr;
    std::vector<std::string> m_Dialogs;
};

TEST_P(FrameHitTest, EveryShownControlIsWhatAClickAtItsCentreFinds) {
    ShowPage(GetParam().page);
    const std::vector<int> ids = VisibleControls();
    ASSERT_GT(ids.size(), 20u);
    for (const int id : ids) {
        QWidget* control = m_pDlg->GetDlgItem(id);
        const QPoint at = CentreInWindow(*control);
        QWidget* found = m_Frame->childAt(at);
        // A display control that lets clicks through shows the window's background there.
        const bool through = control->testAttribute(Qt::WA_TransparentForMouseEvents);
        EXPECT_TRUE(found == control || control->isAncestorOf(found) ||
                    (through && found == m_pDlg))
            << "control " << id << " at (" << at.x() << ", " << at.y() << ") is covered by "
            << (found != nullptr ? found->objectName().toStdString() : std::string("nothing"));
    }
}

TEST_P(FrameHitTest, ARealClickAtEachCentreReachesThatControlsHandler) {
    ShowPage(GetParam().page);
    const std::vector<int> ids = VisibleControls();
    QWindow* window = m_Frame->windowHandle();
    ASSERT_NE(window, nullptr);
    int clicked = 0;
    for (const int id : ids) {
        ShowPage(GetParam().page);
        QWidget* control = m_pDlg->GetDlgItem(id);
        if (!control->isVisibleTo(m_pDlg) || !control->isEnabled())
            continue;
        auto* spin = qobject_cast<CNumSpin*>(control);
        auto* edit = qobject_cast<CNumEdit*>(control);
        auto* combo = qobject_cast<QComboBox*>(control);
        const bool routed = spin != nullptr || edit != nullptr || combo != nullptr ||
                            control->metaObject()->indexOfSignal("Command(int,int)") >= 0;
        if (!routed)
            continue; // texts, lamps, the graph: nothing to hand on
        if (spin != nullptr) {
            // The lower arrow lies at the centre: leave it room to step down.
            int low = 0;
            int high = 0;
            spin->GetRange32(low, high);
            spin->SetPos((low + high) / 2);
        }
        m_pDlg->m_Commands.clear();
        m_Dialogs.clear();
        // The selection, stage and curve buttons hand their notification to handlers of
        // their own rather than to OnCommand.
        std::unique_ptr<QSignalSpy> notified;
        if (edit == nullptr && combo == nullptr && spin == nullptr)
            notified = std::make_unique<QSignalSpy>(control, SIGNAL(Command(int, int)));
        // Through the window, as the platform delivers it: Qt finds the widget under the point.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, CentreInWindow(*control));
        QCoreApplication::processEvents();
        ++clicked;
        if (edit != nullptr) {
            EXPECT_EQ(QApplication::focusWidget(), control) << "field " << id;
            m_pDlg->setFocus();
        } else if (combo != nullptr) {
            EXPECT_TRUE(combo->view()->isVisible()) << "slope box " << id;
            combo->hidePopup();
        } else {
            const bool handled =
                std::find(m_pDlg->m_Commands.begin(), m_pDlg->m_Commands.end(), id) !=
                    m_pDlg->m_Commands.end() ||
                (notified && !notified->isEmpty()) || !m_Dialogs.empty();
            EXPECT_TRUE(handled) << "control " << id << " did not reach its handler";
        }
    }
    EXPECT_GT(clicked, 10);
}

INSTANTIATE_TEST_SUITE_P(Pages, FrameHitTest,
                         ::testing::Values(PageCase{Page::InputMain, "InputMain"},
                                           PageCase{Page::OutputMain, "OutputMain"},
                                           PageCase{Page::InputEq, "InputEq"},
                                           PageCase{Page::OutputEq, "OutputEq"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each menu item opens what the control it stands beside opens, and the menus hold them all.
TEST_F(FrameHitTest, MenuActionsReachTheSameHandlersAsTheirButtons) {
    using Act = CVexoDlg::Act;
    struct Pair {
        Act action;
        int control;
    };
    QWindow* window = m_Frame->windowHandle();
    for (const Pair& p : {Pair{Act::Connection, ctl::kConnection}, Pair{Act::Programs, ctl::kProgram},
                          Pair{Act::CopyChannel, ctl::kCopy}, Pair{Act::DeviceId, ctl::kDevice}}) {
        m_Dialogs.clear();
        QWidget* button = m_pDlg->GetDlgItem(p.control);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, CentreInWindow(*button));
        const std::vector<std::string> byButton = m_Dialogs;
        m_Dialogs.clear();
        m_pDlg->GetAction(p.action)->trigger();
        ASSERT_FALSE(byButton.empty()) << "control " << p.control;
        EXPECT_EQ(m_Dialogs, byButton) << "control " << p.control;
    }
    // Every action is in a menu, with a tooltip and, but for the ones without, its keys.
    std::set<QAction*> inMenus;
    for (QAction* menu : m_Frame->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            inMenus.insert(item);
    for (int a = 0; a < static_cast<int>(Act::Count); ++a) {
        QAction* action = m_pDlg->GetAction(static_cast<Act>(a));
        EXPECT_TRUE(inMenus.count(action)) << action->text().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty()) << action->text().toStdString();
        EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    // Undo, redo and A/B also on the tool bar, outside the client area.
    for (const Act a : {Act::Undo, Act::Redo, Act::SwitchAB})
        EXPECT_TRUE(m_Frame->GetToolBar().actions().contains(m_pDlg->GetAction(a)));
}

// The frame only adds bars around the window: its client area keeps the window's size and
// every control's place.
TEST(ConsoleFrame, ClientAreaKeepsItsSizeAndPlaces) {
    QtTestApp();
    CConsoleFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CVexoDlg& dlg = frame.GetDlg();
    EXPECT_EQ(dlg.size(), QSize(CVexoDlg::kWidth, CVexoDlg::kHeight));
    EXPECT_EQ(frame.width(), CVexoDlg::kWidth);
    EXPECT_GE(frame.height(), CVexoDlg::kHeight + frame.menuBar()->height() +
                                  frame.GetToolBar().height() + frame.statusBar()->height());
    // Nothing of the frame lies over the client area.
    const QRect client(dlg.mapTo(&frame, QPoint(0, 0)), dlg.size());
    for (const QWidget* bar : {static_cast<QWidget*>(frame.menuBar()),
                               static_cast<QWidget*>(&frame.GetToolBar()),
                               static_cast<QWidget*>(frame.statusBar())})
        EXPECT_FALSE(bar->geometry().intersects(client)) << bar->objectName().toStdString();
    EXPECT_EQ(dlg.GetDlgItem(ctl::kInputA)->geometry(), QRect(30, 688, 80, 20));
    EXPECT_EQ(dlg.GetDlgItem(ctl::kGraph)->geometry(), QRect(21, 54, 860, 382));
}

// Without a window manager the tool windows open where they are placed: beside the console or,
// where the screen is too small for that, over its client area but never over its menus.
TEST(ConsoleFrame, ToolWindowsOpenBelowTheMenusAndToolBar) {
    QtTestApp();
    CConsoleFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CVexoDlg& dlg = frame.GetDlg();
    const auto global = [](const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); };
    const QRect menus = global(*frame.menuBar()).united(global(frame.GetToolBar()));
    struct Case {
        CVexoDlg::Act act;
        std::function<QWidget*()> window;
    };
    for (const Case& c : {Case{CVexoDlg::Act::Monitor, [&] { return static_cast<QWidget*>(dlg.GetTrafficMonitor()); }},
                          Case{CVexoDlg::Act::Journal, [&] { return static_cast<QWidget*>(dlg.GetJournalWindow()); }},
                          Case{CVexoDlg::Act::FleetSend, [&] { return static_cast<QWidget*>(dlg.GetFleetSendWindow()); }},
                          Case{CVexoDlg::Act::Junctions, [&] { return static_cast<QWidget*>(dlg.GetJunctionsWindow()); }}}) {
        dlg.GetAction(c.act)->trigger();
        QWidget* window = c.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_FALSE(window->frameGeometry().intersects(menus))
            << window->objectName().toStdString() << " at " << window->x() << ", " << window->y();
        window->close();
    }
}

} // namespace
