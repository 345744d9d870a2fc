/*
 * Drives a CVexoDlg through GoogleTest and Qt Test and checks its start state, control layout,
 * when it queues frames on its command queue, keyboard and focus handling, the page state machine,
 * how the output fader and spinners load and follow the graph, and how serial notifications and
 * timers behave. Recorder swaps CUiPlatform's message box and modal handlers for lambdas that only
 * record text or titles, so nothing blocks. VexoDlgTest builds a fresh dialog per test, and
 * VexoDlgInputTest shows a CountingDlg whose handlers log what reaches them. Other subclasses
 * override virtual handlers to watch calls before or instead of the base.
 */
#include "QtTestApp.h"

#include "app/CAboutDlg.h"
#include "platform/CUiPlatform.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "comm/Serial/SerialEvents.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CSLamp.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "platform/SkinBitmaps.h"
#include "model/Alert.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

// True only when no segment of the lamp is lit; it returns false at the first lit segment of the
// LampSegments::kCount checked.
bool IsDark(const CSLamp* lamp) {
    for (int k = 0; k < LampSegments::kCount; ++k)
        if (lamp->IsSegmentLit(k))
            return false;
    return true;
}

// Records what would have been shown instead of blocking on it.
class Recorder {
public:
    // Both lambdas capture this, so a Recorder must outlive any box or dialog it may catch. The
    // modal handler reports Accepted, so the caller carries on as though the user confirmed.
    Recorder() {
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        CUiPlatform::SetModalHandler([this](QDialog& dlg) {
            m_Dialogs << dlg.windowTitle();
            return static_cast<int>(QDialog::Accepted);
        });
    }
    // Emptying both handlers stops later boxes from writing into this object's lists once it is
    // gone.
    ~Recorder() {
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
    }
    // Text of each message box in the order raised.
    QStringList m_Messages;
    // Window title of each modal dialog in the order opened.
    QStringList m_Dialogs;
};

class VexoDlgTest : public ::testing::Test {
protected:
    // QtTestApp() runs before any widget is built; each test gets its own dialog with default
    // data.
    void SetUp() override {
        QtTestApp();
        m_Dlg = std::make_unique<CVexoDlg>();
    }
    // Key events only reach the focused field of an active window, so keyboard tests call this
    // before typing.
    void ShowActive() {
        m_Dlg->show();
        m_Dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_Dlg.get()));
    }

    // Declared before m_Dlg, so it is built first and destroyed after the dialog, keeping the
    // handlers in place while the dialog tears down.
    Recorder m_Recorder;
    std::unique_ptr<CVexoDlg> m_Dlg;
};

TEST_F(VexoDlgTest, StartsOnInputAMainPageDisconnected) {
    CVexoDlg& d = *m_Dlg;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("DSP 1.0.7"));
    EXPECT_EQ(d.size(), QSize(CVexoDlg::kWidth, CVexoDlg::kHeight));
    // The three page flags are compared together: only the input page is up at start.
    EXPECT_EQ(std::tuple(d.m_bInputPage, d.m_bOutputPage, d.m_bEqPage), std::tuple(1, 0, 0));
    EXPECT_EQ(d.GetPageBitmap(), skin::kInputPage);
    EXPECT_EQ(d.m_nCurIn, 0);
    EXPECT_EQ(d.m_nCurOut, 0);
    EXPECT_EQ(d.m_pCurIn, &d.GetData().GetIn(0));
    EXPECT_EQ(d.m_pSelButton, d.GetDlgItem(ctl::kInputA));
    EXPECT_TRUE(d.m_pSelButton->IsSelected());
    EXPECT_EQ(d.GetItemText(ctl::kProgramId), QStringLiteral("Program ID:0"));
    EXPECT_EQ(d.GetItemText(ctl::kProgramName), QStringLiteral("Program"));
    EXPECT_EQ(d.m_strProgramName, "Program");
    EXPECT_EQ(d.GetItemText(ctl::kDeviceIdValue), QStringLiteral("NULL"));
    // Every meter lamp starts dark while nothing is connected.
    for (int i = 0; i < CAudio_Data::kMeterCount; ++i)
        EXPECT_TRUE(IsDark(d.GetLamp(i))) << i;
    EXPECT_FALSE(d.GetCommand().IsOpen());
    EXPECT_EQ(d.m_bConnected, 0);
    EXPECT_EQ(d.m_bTransfer, 0);
    EXPECT_FALSE(d.AnyTimerRunning());
    EXPECT_EQ(d.GetGraph().GetMode(), CFStatic::ModeAllCurves);
    // The graph's place in the window is fixed: 860 by 382 pixels at (21, 54).
    EXPECT_EQ(d.GetGraph().geometry(), QRect(21, 54, 860, 382));
    EXPECT_EQ(d.GetFader(), nullptr);
    EXPECT_TRUE(m_Recorder.m_Messages.isEmpty());
}

// For each id, GetDlgItem must return the same widget that findChild finds under the name
// "ctrl<id>", and that widget must carry an accessible name.
TEST_F(VexoDlgTest, EveryControlIsFoundByItsIdName) {
    for (const int id : {ctl::kInputA, ctl::kGraph, ctl::kProgramName, ctl::kProgress, 1199, 1246,
                         1075, ctl::kDelaySpin}) {
        QWidget* control = m_Dlg->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(m_Dlg->findChild<QWidget*>(QStringLiteral("ctrl%1").arg(id)), control) << id;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << id;
    }
}

// Of the listed ids, those shown all sit on the bottom row at y 688; sorting them by x gives the
// left-to-right labels, which must be two inputs and four outputs.
TEST_F(VexoDlgTest, ChannelConfigurationShowsTwoInputsAndFourOutputs) {
    std::vector<std::pair<int, QString>> shown;
    for (const int id : {1000, 1001, 1093, 1094, 1002, 1003, 1004, 1005, 1006, 1007, 1027, 1033})
        if (m_Dlg->IsItemShown(id)) {
            EXPECT_EQ(m_Dlg->GetItemRect(id).y(), 688) << id;
            shown.emplace_back(m_Dlg->GetItemRect(id).x(), m_Dlg->GetItemText(id));
        }
    // Pairs sort by x first, so the text only breaks ties.
    std::sort(shown.begin(), shown.end());
    QStringList order;
    for (const auto& s : shown)
        order << s.second;
    EXPECT_EQ(order,
              QStringList({"INPUT A", "INPUT B", "OUTPUT 1", "OUTPUT 2", "OUTPUT 3", "OUTPUT 4"}));
    // For each of the four outputs k: its mute keeps output 1's offset from the channel button,
    // its lamp sits at x 214 + 80k (374 for k = 2), and route buttons 1199 + 4k and 1198 + 4k are
    // shown 25 pixels apart below the lamp while 1197 + 4k and 1196 + 4k stay hidden; for k = 1
    // that is 1203 and 1202 shown, 1201 and 1200 hidden.
    for (int k = 0; k < 4; ++k) {
        const QRect channel = m_Dlg->GetItemRect(1002 + k);
        const QRect mute = m_Dlg->GetItemRect(ctl::kMuteOutFirst + k);
        const QRect lamp = m_Dlg->GetItemRect(ctl::kLampOutFirst + k);
        const QRect routeA = m_Dlg->GetItemRect(1199 + 4 * k);
        const QRect routeB = m_Dlg->GetItemRect(1198 + 4 * k);
        EXPECT_EQ(mute.x() - channel.x(),
                  m_Dlg->GetItemRect(ctl::kMuteOutFirst).x() - m_Dlg->GetItemRect(1002).x());
        EXPECT_EQ(lamp.x(), 214 + 80 * k);
        EXPECT_EQ(routeB.x() - routeA.x(), 25);
        EXPECT_GT(routeA.y(), lamp.y());
        for (const int id :
             {ctl::kMuteOutFirst + k, ctl::kLampOutFirst + k, 1199 + 4 * k, 1198 + 4 * k})
            EXPECT_TRUE(m_Dlg->IsItemShown(id)) << id;
        EXPECT_FALSE(m_Dlg->IsItemShown(1197 + 4 * k));
        EXPECT_FALSE(m_Dlg->IsItemShown(1196 + 4 * k));
    }
    // Controls of features not offered here stay hidden at start.
    for (const int id : {ctl::kOpenFile, ctl::kSaveFile, ctl::kDisplay, ctl::kInterface, 1236, 1239,
                         ctl::kMuteFirst + 2, ctl::kLampFirst + 3, ctl::kMuteOutFirst + 4, 1216})
        EXPECT_FALSE(m_Dlg->IsItemShown(id)) << id;
    // Outputs 4 to 7 draw no curve on the graph.
    for (int k = 4; k < 8; ++k)
        EXPECT_EQ(m_Dlg->GetData().GetOut(k).GetCurveVisible(), 0) << k;
}

TEST_F(VexoDlgTest, SendGateRefusesWhileDisconnectedTransferringOrUnknownBlock) {
    CVexoDlg& d = *m_Dlg;
    d.m_pCurOut = &d.GetData().GetOut(0);
    struct Case {
        int connected;
        int transfer;
        bool input;
        int block;
    };
    // Refused: disconnected, connected but transferring, and connected and idle with a block one
    // past the highest accepted (input 8, output 10, the next test using input 0 to 7 and output 0
    // to 9) or negative.
    const std::vector<Case> refused{{0, 0, true, 1},  {0, 0, false, 3}, {1, 1, true, 2},
                                    {1, 1, false, 1}, {1, 0, true, 8},  {1, 0, false, 10},
                                    {1, 0, true, -1}, {1, 0, false, -1}};
    for (const Case& c : refused) {
        d.m_bConnected = c.connected;
        d.m_bTransfer = c.transfer;
        // Whichever send runs, the queue must stay empty.
        c.input ? d.SendInputBlock(c.block) : d.SendOutputBlock(c.block);
        EXPECT_TRUE(d.GetCommand().IsQueueEmpty())
            << c.connected << c.transfer << c.input << c.block;
    }
}

// Connected and idle, each block must queue exactly the frame the current channel builds for it.
TEST_F(VexoDlgTest, SendGateQueuesTheChannelsFrameOfEachBlock) {
    CVexoDlg& d = *m_Dlg;
    d.m_bConnected = 1;
    d.m_pCurIn = &d.GetData().GetIn(1);
    d.m_pCurOut = &d.GetData().GetOut(2);
    CAudio_InData& in = *d.m_pCurIn;
    CAudio_OutData& out = *d.m_pCurOut;
    // Input blocks are 0 name, 1 settings, then 2 + band; output blocks are 0 name, 1 settings, 2
    // limiter, 3 crossover, then 4 + band.
    std::vector<std::pair<std::function<void()>, Frame>> cases{
        {[&] { d.SendInputBlock(0); }, in.BuildNameFrame()},
        {[&] { d.SendInputBlock(1); }, in.BuildSettingsFrame()},
        {[&] { d.SendOutputBlock(0); }, out.BuildNameFrame()},
        {[&] { d.SendOutputBlock(1); }, out.BuildSettingsFrame()},
        {[&] { d.SendOutputBlock(2); }, out.BuildLimiterFrame()},
        {[&] { d.SendOutputBlock(3); }, out.BuildCrossoverFrame()}};
    for (int band = 0; band < 6; ++band) {
        // band is captured by value because the lambdas run after the loop ends; band 3 gives
        // input block 5 and output block 7.
        cases.emplace_back([&d, band] { d.SendInputBlock(2 + band); }, in.BuildBandFrame(band));
        cases.emplace_back([&d, band] { d.SendOutputBlock(4 + band); }, out.BuildBandFrame(band));
    }
    // Clearing the queue after each case keeps every size check at one; the frames are neither
    // tracked nor marked last.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].first();
        ASSERT_EQ(d.GetCommand().GetQueueSize(), 1u) << i;
        const QueuedFrame* head = d.GetCommand().GetHead();
        EXPECT_EQ(head->m_Frame, cases[i].second) << i;
        EXPECT_FALSE(head->m_bTracked);
        EXPECT_FALSE(head->m_bLast);
        d.GetCommand().ClearQueue();
    }
}

// Return, Enter and Escape in the delay field drop its focus and never hide the window.
TEST_F(VexoDlgTest, EnterAndEscCommitTheFieldAndNeverCloseTheWindow) {
    ShowActive();
    auto* delay = m_Dlg->GetDlgItemAs<QLineEdit>(ctl::kDelayEdit);
    ASSERT_TRUE(delay->isVisible());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        delay->setFocus();
        ASSERT_TRUE(delay->hasFocus());
        QTest::keyClick(delay, key);
        EXPECT_FALSE(delay->hasFocus()) << key;
        EXPECT_TRUE(m_Dlg->isVisible()) << key;
        // The same keys sent to the window itself must not close it either.
        QTest::keyClick(m_Dlg.get(), key);
        EXPECT_TRUE(m_Dlg->isVisible()) << key;
    }
}

// On the output page, with several fields, Tab and Backtab leave the focus in the delay field.
TEST_F(VexoDlgTest, TabDoesNotMoveTheFocus) {
    ShowActive();
    m_Dlg->ChooseOutput(0); // a page with several fields to move between
    auto* delay = m_Dlg->GetDlgItemAs<QLineEdit>(ctl::kDelayEdit);
    delay->setFocus();
    ASSERT_TRUE(delay->hasFocus());
    QTest::keyClick(delay, Qt::Key_Tab);
    EXPECT_TRUE(delay->hasFocus());
    QTest::keyClick(delay, Qt::Key_Backtab);
    EXPECT_TRUE(delay->hasFocus());
}

// F1 opens the About dialog through the modal handler, caught by its title.
TEST_F(VexoDlgTest, F1AndTheMenuItemOpenAbout) {
    ShowActive();
    QTest::keyClick(m_Dlg.get(), Qt::Key_F1);
    ASSERT_EQ(m_Recorder.m_Dialogs, QStringList({QStringLiteral("关于 Dsp")}));

    // The system menu ends with a separator and the About item; triggering that item opens About a
    // second time.
    const std::unique_ptr<QMenu> menu = m_Dlg->CreateSystemMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    QAction* about = actions.back();
    EXPECT_EQ(about->text(), QStringLiteral("Vexo(&A)..."));
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    about->trigger();
    EXPECT_EQ(m_Recorder.m_Dialogs.size(), 2);
    // Other system commands open nothing.
    m_Dlg->OnSysCommand(0xF060);
    // A system command other than About leaves the dialog count at two.
    EXPECT_EQ(m_Recorder.m_Dialogs.size(), 2);
}

// ShowAlert does not open its box at once; the box appears only after the event loop runs.
TEST_F(VexoDlgTest, ModelAlertsBecomeMessageBoxesWhileTheWindowLives) {
    ShowAlert("错误的Freq值");
    // Opened once the code that raised it has returned (it may run in a timer's handler).
    EXPECT_TRUE(m_Recorder.m_Messages.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Recorder.m_Messages, QStringList({QStringLiteral("错误的Freq值")}));
    // An alert raised just before the window is destroyed and one raised after both vanish: the
    // count stays at one.
    ShowAlert("late");
    m_Dlg.reset();
    ShowAlert("after");
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Recorder.m_Messages.size(), 1);
}

// Logs each notification's arguments and whether it ran on the thread owning the dialog, then
// hands it to the base handler.
class NotifyRecordingDlg : public CVexoDlg {
public:
    void OnSerialNotify(std::uint32_t wParam, std::intptr_t lParam) override {
        m_Seen.emplace_back(wParam, lParam);
        m_bOnWindowThread = QThread::currentThread() == thread();
        CVexoDlg::OnSerialNotify(wParam, lParam);
    }
    std::vector<std::pair<std::uint32_t, std::intptr_t>> m_Seen;
    bool m_bOnWindowThread = false;
};

// A notification posted from another thread is delivered later by the window's event loop, never
// called directly on the posting thread.
TEST(VexoDlgSerialTest, PostedNotificationReachesTheHandlerOnTheWindowThread) {
    QtTestApp();
    NotifyRecordingDlg dlg;
    // Packs two event bits with a frame error code shifted into the field at kSerialErrorShift, so
    // the word is checked to arrive unchanged.
    const std::uint32_t word = EV_RXCHAR | EV_ERR | (CE_FRAME << kSerialErrorShift);
    std::thread listener([&dlg, word] { dlg.PostSerialNotification(word, 42); });
    listener.join();
    // Still empty after join: delivery waits for the event loop.
    EXPECT_TRUE(dlg.m_Seen.empty()); // queued, not called from the listener
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.m_Seen.empty(); }, 5000));
    EXPECT_EQ(dlg.m_Seen.front(), std::make_pair(word, std::intptr_t{42}));
    EXPECT_TRUE(dlg.m_bOnWindowThread);
}

// Closing while connected and mid-transfer succeeds at once, asks nothing and stops the graph's
// timer.
TEST_F(VexoDlgTest, ClosesAtOnceEvenDuringATransfer) {
    ShowActive();
    m_Dlg->m_bConnected = 1;
    m_Dlg->m_bTransfer = 1;
    ASSERT_TRUE(m_Dlg->GetGraph().IsTimerActive());
    EXPECT_TRUE(m_Dlg->close());
    EXPECT_FALSE(m_Dlg->isVisible());
    EXPECT_FALSE(m_Dlg->GetGraph().IsTimerActive());
    EXPECT_TRUE(m_Recorder.m_Messages.isEmpty());
    EXPECT_TRUE(m_Recorder.m_Dialogs.isEmpty());
}

// The meter tick queues nothing while disconnected; connected, two ticks still leave a single
// meter request on the queue.
TEST_F(VexoDlgTest, MeterTimerQueuesOneRequestOnlyWhenConnectedAndIdle) {
    CVexoDlg& d = *m_Dlg;
    d.OnTimer(CVexoDlg::kTimerMeters);
    EXPECT_TRUE(d.GetCommand().IsQueueEmpty());
    d.m_bConnected = 1;
    d.GetData().SetMeter(0, 0);
    d.OnTimer(CVexoDlg::kTimerMeters);
    d.OnTimer(CVexoDlg::kTimerMeters);
    ASSERT_EQ(d.GetCommand().GetQueueSize(), 1u);
    EXPECT_EQ(d.GetCommand().GetHead()->m_Frame, d.GetData().BuildMeterRequest());
    // After meter 0 is set to zero and the tick runs, lamp 0 shows lit segments while lamp 1 stays
    // dark.
    EXPECT_FALSE(IsDark(d.GetLamp(0)));
    EXPECT_TRUE(IsDark(d.GetLamp(1)));
}

// Walks four pages by clicking, saving a picture of each; the checks are on background, fader and
// a control of the page.
TEST_F(VexoDlgTest, RendersEachPage) {
    // Pictures for looking at; the checks are on which page and controls are up.
    m_Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dlg.get()));
    struct Page {
        const char* file;
        std::function<void()> go;
        int background;
        bool fader;
        int shownId;
    };
    const std::vector<Page> pages{
        {"app_input_main.png", [] {}, skin::kInputPage, false, ctl::kDelayEdit},
        {"app_output_main.png",
         [this] { QTest::mouseClick(m_Dlg->GetDlgItem(1003), Qt::LeftButton); }, skin::kOutputPage,
         true, ctl::kThresholdEdit},
        {"app_output_eq.png",
         [this] { QTest::mouseClick(m_Dlg->GetDlgItem(ctl::kPageButton), Qt::LeftButton); },
         skin::kEqPage, false, ctl::kBandFieldBase},
        {"app_input_eq.png",
         [this] { QTest::mouseClick(m_Dlg->GetDlgItem(ctl::kInputB), Qt::LeftButton); },
         skin::kEqPage, false, ctl::kBandFieldBase + 6},
    };
    for (const Page& page : pages) {
        page.go();
        EXPECT_EQ(m_Dlg->GetPageBitmap(), page.background) << page.file;
        EXPECT_EQ(m_Dlg->GetFader() != nullptr, page.fader) << page.file;
        EXPECT_TRUE(m_Dlg->IsItemShown(page.shownId)) << page.file;
        // DSP_BINARY_DIR is a string literal macro, so it joins the literal at compile time.
        const QString path = QStringLiteral(DSP_BINARY_DIR "/") + QString::fromLatin1(page.file);
        EXPECT_TRUE(m_Dlg->grab().save(path)) << path.toStdString();
    }
    // Clicking ctrl1003, output 2 by the 1002 + k row, and Input B leaves both current indexes at
    // 1.
    EXPECT_EQ(m_Dlg->m_nCurIn, 1);
    EXPECT_EQ(m_Dlg->m_nCurOut, 1);

    // The About dialog is built from the window's skins with the window as parent.
    CAboutDlg about(m_Dlg->GetSkins(), m_Dlg.get());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Dsp"));
    EXPECT_TRUE(about.grab().save(QStringLiteral(DSP_BINARY_DIR "/app_about.png")));
}

// Each step changes channel or page and checks flags, graph mode, background, a control shown and
// one of the page left; none may queue a frame even though connected.
TEST_F(VexoDlgTest, PageStateMachineNeverQueuesAFrame) {
    CVexoDlg& d = *m_Dlg;
    // Connected and idle: a selection could send if it wanted to; none may.
    d.m_bConnected = 1;
    struct Step {
        const char* what;
        std::function<void()> act;
        int input, output, eq;
        int mode;
        int background;
        int shown;  // a control of the page now up
        int hidden; // one of the page just left
    };
    const int band = ctl::kBandFieldBase;
    const std::vector<Step> steps{
        {"output 3 from input main", [&] { d.ChooseOutput(2); }, 0, 1, 0, CFStatic::ModeCrossover,
         skin::kOutputPage, ctl::kThresholdEdit, 0},
        {"output 2, same page", [&] { d.ChooseOutput(1); }, 0, 1, 0, CFStatic::ModeCrossover,
         skin::kOutputPage, ctl::kGainSpin, band},
        {"output equaliser", [&] { d.ToggleEqPage(); }, 0, 1, 1, CFStatic::ModeOutputEQ,
         skin::kEqPage, band, ctl::kThresholdEdit},
        {"input B from output equaliser", [&] { d.ChooseInput(1); }, 1, 0, 1,
         CFStatic::ModeInputEQ, skin::kEqPage, band + 2, ctl::kDelayEdit},
        {"input main", [&] { d.ToggleEqPage(); }, 1, 0, 0, CFStatic::ModeAllCurves,
         skin::kInputPage, ctl::kDelayEdit, band},
        {"input equaliser", [&] { d.ToggleEqPage(); }, 1, 0, 1, CFStatic::ModeInputEQ,
         skin::kEqPage, band + 4, ctl::kPolarity},
        {"output 1 from input equaliser", [&] { d.ChooseOutput(0); }, 0, 1, 1,
         CFStatic::ModeOutputEQ, skin::kEqPage, band, ctl::kGainEdit},
        {"output main", [&] { d.ToggleEqPage(); }, 0, 1, 0, CFStatic::ModeCrossover,
         skin::kOutputPage, ctl::kLpfFreqEdit, band},
        {"input A from output main", [&] { d.ChooseInput(0); }, 1, 0, 0,
         CFStatic::ModeAllCurves, skin::kInputPage, ctl::kDelayEdit, ctl::kGainEdit},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(std::tuple(d.m_bInputPage, d.m_bOutputPage, d.m_bEqPage),
                  std::tuple(step.input, step.output, step.eq))
            << step.what;
        // A fader exists only on the output main page, output on and equaliser off, and is shown
        // there.
        const bool outputMain = step.output == 1 && step.eq == 0;
        EXPECT_EQ(d.GetFader() != nullptr, outputMain) << step.what;
        if (outputMain) {
            EXPECT_FALSE(d.GetFader()->isHidden()) << step.what;
        }
        EXPECT_EQ(d.GetGraph().GetMode(), step.mode) << step.what;
        EXPECT_EQ(d.GetPageBitmap(), step.background) << step.what;
        EXPECT_TRUE(d.IsItemShown(step.shown)) << step.what;
        // A hidden id of 0 means the step has nothing to check.
        if (step.hidden != 0) {
            EXPECT_FALSE(d.IsItemShown(step.hidden)) << step.what;
        }
        EXPECT_TRUE(d.GetCommand().IsQueueEmpty()) << step.what;
    }
}

// Choosing the output already shown keeps the same fader and the spinner's old value even after
// the model changed; only ReloadPage picks up the new gain.
TEST_F(VexoDlgTest, ChoosingTheShownChannelAgainReloadsNothing) {
    CVexoDlg& d = *m_Dlg;
    d.ChooseOutput(2);
    CXScrollBar* fader = d.GetFader();
    const int shown = d.GetDlgItemAs<CNumSpin>(ctl::kGainSpin)->GetPos();
    // The old value must differ from 17, or the later checks could not tell a reload happened.
    ASSERT_NE(shown, 17);
    d.GetData().GetOut(2).SetGain(17); // changed behind the window's back
    d.ChooseOutput(2);
    EXPECT_EQ(d.GetFader(), fader);
    EXPECT_EQ(d.GetDlgItemAs<CNumSpin>(ctl::kGainSpin)->GetPos(), shown);
    d.ReloadPage();
    EXPECT_EQ(d.GetDlgItemAs<CNumSpin>(ctl::kGainSpin)->GetPos(), 17);
}

// The spinner shows the raw gain, the fader runs opposite at 240 minus gain, and the field shows
// (gain − 120) / 10 dB: 120 gives 120 and "0.0", 0 gives 240 and "-12.0", 240 gives 0 and "12.0".
TEST_F(VexoDlgTest, OutputGainLoadsIntoFaderAndSpinner) {
    CVexoDlg& d = *m_Dlg;
    ShowActive();
    // Fader 120 pixels high with a 13-pixel thumb: position 120 puts its top at 54, 240 at 94.
    const struct {
        int gain;
        int faderPos;
        int thumbTop;
        const char* field;
    } rows[] = {{120, 120, 54, "0.0"}, {0, 240, 94, "-12.0"}, {240, 0, 13, "12.0"}};
    d.ChooseOutput(2);
    for (const auto& row : rows) {
        d.GetData().GetOut(2).SetGain(static_cast<std::uint8_t>(row.gain));
        d.ReloadPage();
        CXScrollBar* fader = d.GetFader();
        ASSERT_NE(fader, nullptr);
        EXPECT_EQ(fader->geometry(), QRect(99, 490, 26, 120));
        EXPECT_EQ(fader->GetPos(), row.faderPos) << row.gain;
        EXPECT_EQ(fader->GetThumbTop(), row.thumbTop) << row.gain;
        EXPECT_EQ(d.GetDlgItemAs<CNumSpin>(ctl::kGainSpin)->GetPos(), row.gain);
        EXPECT_EQ(d.GetItemText(ctl::kGainEdit), QString::fromLatin1(row.field)) << row.gain;
    }
    // Leaving and coming back makes a new fader at the output's gain.
    QPointer<CXScrollBar> old = d.GetFader();
    d.ChooseInput(1);
    // Leaving for an input page removes the fader; returning makes a new one at 240 − 240 = 0, the
    // gain still being 240.
    EXPECT_EQ(d.GetFader(), nullptr);
    d.ChooseOutput(2);
    ASSERT_NE(d.GetFader(), nullptr);
    EXPECT_EQ(d.GetFader()->GetPos(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 5000));
}

// OnCommand is replaced outright, so only the ids reaching it are logged; the output selection
// click still changes output and is left out of the list.
TEST_F(VexoDlgTest, EveryControlReportsToTheWindowUnderItsId) {
    // Clicks on a page's controls reach OnCommand with the control's ID; selection buttons do
    // their own work and report nothing.
    struct Reporting : CVexoDlg {
        void OnCommand(int id, int code) override { got.emplace_back(id, code); }
        std::vector<std::pair<int, int>> got;
    } d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Leaving a field commits it: start with no field in the focus.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    d.got.clear();
    QTest::mouseClick(d.GetDlgItem(ctl::kPolarity), Qt::LeftButton);
    QTest::mouseClick(d.GetDlgItem(ctl::kMuteFirst), Qt::LeftButton);
    QTest::mouseClick(d.GetDlgItem(ctl::kConnection), Qt::LeftButton);
    QTest::mouseClick(d.GetDlgItem(ctl::kOutput1 + 1), Qt::LeftButton);
    QTest::mouseClick(d.GetDlgItem(ctl::kRouteInA), Qt::LeftButton);
    auto* spin = d.GetDlgItemAs<CNumSpin>(ctl::kGainSpin);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    // The slope box of band 2 is looked up after the equaliser page is up.
    d.ToggleEqPage();
    auto* slope = d.GetDlgItemAs<QComboBox>(ctl::kBandSlopeBox[2]);
    ASSERT_NE(slope, nullptr);
    // Emitting activated stands for picking an entry, reported with kCbnSelChange as its code.
    emit slope->activated(1);
    const std::vector<std::pair<int, int>> expected{{ctl::kPolarity, 0},
                                                    {ctl::kMuteFirst, 0},
                                                    {ctl::kConnection, 0},
                                                    {ctl::kRouteInA, 0},
                                                    {ctl::kGainSpin, 0},
                                                    {ctl::kBandSlopeBox[2], ctl::kCbnSelChange}};
    EXPECT_EQ(d.got, expected);
    // Output 2 and the equaliser page took effect without any report through OnCommand.
    EXPECT_EQ(d.m_nCurOut, 1);
    EXPECT_EQ(d.m_bEqPage, 1);
}

// Each drag starts at the centre of a filter's marker and checks the fields after every move, so
// they must follow the drag live, not only on release.
TEST_F(VexoDlgTest, FieldsFollowADragOnTheGraph) {
    CVexoDlg& d = *m_Dlg;
    ShowActive();
    CFStatic& graph = d.GetGraph();
    const auto centre = [](const Rect& rc) {
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    const auto drag = [&](const CFilter& f, const std::vector<QPoint>& path,
                          const std::function<void()>& check) {
        const QPoint from = centre(f.m_rcMarker);
        // Parking the cursor far off the graph makes the first move enter from outside.
        QCursor::setPos(graph.mapToGlobal(QPoint(-500, -500)));
        QTest::mouseMove(&graph, from);
        QTest::mousePress(&graph, Qt::LeftButton, {}, from);
        for (const QPoint& step : path) {
            QTest::mouseMove(&graph, from + step);
            check();
        }
        QTest::mouseRelease(&graph, Qt::LeftButton, {}, from + path.back());
    };
    const auto spinPos = [&](int id) { return d.GetDlgItemAs<CNumSpin>(id)->GetPos(); };

    // A band of input A's equaliser: frequency and gain at every move.
    CFilter& band = d.GetData().GetIn(0).GetBand(2);
    // Band indexes are set before the page comes up, so it loads them.
    band.SetFreqIndex(136);
    band.SetGainIndex(200);
    d.ToggleEqPage();
    // Band 2's row starts at kBandFieldBase + 2 * kBandFieldStride; offset 1 is its frequency
    // spinner and offset 5, freqSpin + 4, its gain spinner.
    const int freqSpin = ctl::kBandFieldBase + 2 * ctl::kBandFieldStride + 1;
    const int startFreq = spinPos(freqSpin);
    int moves = 0;
    drag(band, {{30, -20}, {60, -40}, {90, -60}}, [&] {
        ++moves;
        EXPECT_EQ(spinPos(freqSpin), band.GetFreqIndex()) << moves;
        EXPECT_EQ(spinPos(freqSpin + 4), band.GetGainCode()) << moves;
    });
    EXPECT_NE(spinPos(freqSpin), startFreq);

    // Output 1's high-pass on the crossover page.
    d.ToggleEqPage();
    d.ChooseOutput(0);
    CFilter& hp = d.GetData().GetOut(0).GetHighPass();
    hp.SetEnabled(1);
    hp.SetFreqIndex(60);
    // ReloadPage is needed because the high-pass changed after the output was chosen.
    d.ReloadPage();
    drag(hp, {{20, 0}, {40, 0}},
         [&] { EXPECT_EQ(spinPos(ctl::kHpfFreqSpin), hp.GetFreqIndex()); });
    // Dragging right only moves the frequency index above its start of 60.
    EXPECT_GT(spinPos(ctl::kHpfFreqSpin), 60);
}

// Counts what the controls report, and can take the output page down from the fader's report.
class CountingDlg : public CVexoDlg {
public:
    // Logs the id, then runs the base handling so fields still commit.
    void OnCommand(int id, int code) override {
        m_Commands.push_back(id);
        CVexoDlg::OnCommand(id, code);
    }
    // With the flag set, the page is torn down from inside the fader's own scroll report before
    // the base handles it.
    void OnVScroll(int code, int pos, QWidget& bar) override {
        ++m_nScrolls;
        if (m_bLeaveOnScroll)
            ChooseInput(0);
        CVexoDlg::OnVScroll(code, pos, bar);
    }
    std::vector<int> m_Commands;
    int m_nScrolls = 0;
    bool m_bLeaveOnScroll = false;
};

// Shows and activates a CountingDlg once per test and finds its delay field.
class VexoDlgInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        m_Dlg.show();
        m_Dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Dlg));
        m_pDelay = m_Dlg.GetDlgItemAs<QLineEdit>(ctl::kDelayEdit);
        ASSERT_NE(m_pDelay, nullptr);
    }
    // Types "15" into the focused delay field, then clears the log so only the commit that follows
    // counts.
    void Type() {
        m_pDelay->setFocus();
        ASSERT_TRUE(m_pDelay->hasFocus());
        QTest::keyClicks(m_pDelay, QStringLiteral("15"));
        m_Dlg.m_Commands.clear();
    }

    // Built before m_Dlg and destroyed after it.
    Recorder m_Recorder;
    CountingDlg m_Dlg;
    QLineEdit* m_pDelay = nullptr;
};

// Each key commits the typed field exactly once, with the delay field's id, and leaves the window
// up.
TEST_F(VexoDlgInputTest, OneEnterOrEscCommitsTheFieldOnce) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        Type();
        QTest::keyClick(m_pDelay, key);
        EXPECT_EQ(m_Dlg.m_Commands, std::vector<int>{ctl::kDelayEdit}) << key;
        EXPECT_FALSE(m_pDelay->hasFocus()) << key;
        EXPECT_TRUE(m_Dlg.isVisible()) << key;
    }
}

// Display-only controls take no focus, so clicking them keeps the typed field focused and reports
// nothing.
TEST_F(VexoDlgInputTest, ClicksOnDisplayControlsLeaveTheFieldAloneAndTheBackgroundCommits) {
    for (const int id : {ctl::kGraph, ctl::kLampFirst, ctl::kDeviceIdValue, ctl::kProgramId,
                         ctl::kProgress}) {
        Type();
        QWidget* shown = m_Dlg.GetDlgItem(id);
        ASSERT_NE(shown, nullptr) << id;
        EXPECT_EQ(shown->focusPolicy(), Qt::NoFocus) << id;
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(m_pDelay->hasFocus()) << id;
        EXPECT_TRUE(m_Dlg.m_Commands.empty()) << id;
    }
    // A click on bare background, checked to have no child under it, takes the focus away and
    // commits the field once.
    Type();
    const QPoint background(m_Dlg.width() - 3, m_Dlg.height() - 3);
    ASSERT_EQ(m_Dlg.childAt(background), nullptr);
    QTest::mouseClick(&m_Dlg, Qt::LeftButton, {}, background);
    EXPECT_FALSE(m_pDelay->hasFocus());
    EXPECT_EQ(m_Dlg.m_Commands, std::vector<int>{ctl::kDelayEdit});
}

// Clicking the fader at (5, 60) reports one scroll, during which the page switches to input A.
TEST_F(VexoDlgInputTest, APageChangeFromTheFadersOwnReportIsSafe) {
    m_Dlg.ChooseOutput(0);
    QPointer<QWidget> fader = m_Dlg.GetFader();
    ASSERT_FALSE(fader.isNull());
    m_Dlg.m_bLeaveOnScroll = true;
    QTest::mouseClick(fader.data(), Qt::LeftButton, {}, QPoint(5, 60));
    EXPECT_EQ(m_Dlg.m_nScrolls, 1);
    EXPECT_EQ(m_Dlg.m_bInputPage, 1);
    // The fader is already gone from the page and is deleted once the event loop runs.
    EXPECT_EQ(m_Dlg.GetFader(), nullptr);
    // Gone once the event loop had control again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fader.isNull(); }, 5000));
}

// The connection's pacing under its own "Successful" box, at the real periods: the box is
// opened after the sender's handler returned, so the sender keeps ticking under it, and a
// processor that never answers still ends the connection with a second box on top.
TEST(VexoDlgTimerTest, TheSenderKeepsPacingUnderItsOwnBoxUntilTheRetryLimit) {
    // Runs the real meter and sender timers against a queued frame no processor will answer.
    QtTestApp();
    CVexoDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CCommand& command = dlg.GetCommand();
    dlg.m_bConnected = 1;
    dlg.m_bTransfer = 1;
    // A meter request is queued tracked and last while a transfer is on, so the sender has a frame
    // to pace and retry.
    command.QueueFrame(dlg.GetData().BuildMeterRequest(), true, true, 41);

    QStringList opened;
    QElapsedTimer clock;
    clock.start();
    int retriesWhenFirstSeen = -1;
    bool firstUnderSecond = false;
    // Polls every 10 ms for the active modal message box, logging each new text once.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        if (!opened.contains(box->text())) {
            opened << box->text();
            // Retry count of the queue head when the first box is seen.
            if (opened.size() == 1 && command.GetHead() != nullptr)
                retriesWhenFirstSeen = command.GetHead()->m_nRetries;
            // When the second box appears, checks that the first is still visible beneath it.
            if (opened.size() == 2)
                for (QWidget* tl : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(tl); b != nullptr && b != box &&
                                                                  b->isVisible())
                        firstUnderSecond = b->text() == opened.front();
        }
        // Closed only once the connection has ended: the top one first. A sender stuck under
        // its box would never get there: give up rather than hang.
        if (opened.size() == 2 || clock.elapsed() > 8000)
            box->close();
    });
    watch.start();
    // No Recorder here: emptying the handler lets real message boxes open.
    CUiPlatform::SetMessageBoxHandler({});
    dlg.SetTimer(CVexoDlg::kTimerMeters, CVexoDlg::kMetersPeriodMs);
    dlg.SetTimer(CVexoDlg::kTimerSender, CVexoDlg::kSenderPeriodMs);

    // Done once both boxes were seen and neither is still open.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return opened.size() == 2 && QApplication::activeModalWidget() == nullptr; },
        10000));
    EXPECT_EQ(opened, QStringList({QStringLiteral("Successful"),
                                   QStringLiteral("Unable to Open COM-Port")}));
    // Zero retries when "Successful" came up; both flags then drop, the queue empties and the
    // connection text colour stays 0.
    EXPECT_EQ(retriesWhenFirstSeen, 0);
    EXPECT_TRUE(firstUnderSecond);
    EXPECT_EQ(dlg.m_bConnected, 0);
    EXPECT_EQ(dlg.m_bTransfer, 0);
    EXPECT_TRUE(command.IsQueueEmpty());
    // The connection failed while "Successful" was up: its indicator stays off.
    auto* connection = dlg.GetDlgItemAs<CXPStyleButton>(ctl::kConnection);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetTextColor(), 0u);
}

} // namespace

namespace {

// With limiter attack 8 and release 3 on output 3, its page shows "8X (16ms)" in the release
// field.
TEST_F(VexoDlgTest, OutputPageShowsTheReleaseTimeOfItsLimiter) {
    CVexoDlg& d = *m_Dlg;
    d.GetData().GetOut(2).SetLimAttack(8);
    d.GetData().GetOut(2).SetLimRelease(3);
    d.ChooseOutput(2);
    EXPECT_EQ(d.GetItemText(ctl::kReleaseEdit), QStringLiteral("8X (16ms)"));
}

} // namespace
