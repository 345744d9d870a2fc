#include "QtTestApp.h"
#include "sim/SimClient.h"

#include "app/CChannelSnapshot.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CCopyDlg.h"
#include "dialogs/CProgramDlg.h"
#include "model/DeviceIds.h"
#include "model/ProgramFile.h"
#include "platform/CUiPlatform.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr int kBoundMs = 15000;

int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}
int GainSpin(int k) {
    return FreqSpin(k) + 4;
}
QPoint Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Every channel's operator settings.
std::vector<CChannelSnapshot> SettingsOf(const CAudio_Data& data) {
    std::vector<CChannelSnapshot> all;
    for (int ch = 0; ch < CChannelSnapshot::kChannels; ++ch)
        all.push_back(CChannelSnapshot::Of(data, ch));
    return all;
}

// The window against dspsim on a pseudo-terminal, with the simulator's frame log.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        m_OldDir = fs::current_path();
        fs::current_path(m_Dir.Path());
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        CUiPlatform::SetOpenFileHandler(
            [this](QWidget*, const QString&, const QString&) { return m_FileAnswer; });
        ASSERT_TRUE(simtest::StartSim(m_Dir, {"--ids", "1", "--log", LogPath().string()}, m_sim,
                                      m_strPath));
        m_Dlg = std::make_unique<CVexoDlg>();
    }
    void TearDown() override {
        m_Dlg.reset();
        m_sim.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        CUiPlatform::SetOpenFileHandler({});
        fs::current_path(m_OldDir);
    }

    fs::path LogPath() const { return m_Dir.Path() / "frames.log"; }

    void Connect() {
        ASSERT_TRUE(m_Dlg->GetCommand().OpenPort(m_strPath, m_Dlg.get()));
        m_Dlg->m_bConnected = 1;
    }
    void Show() {
        m_Dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dlg.get()));
    }
    // Paces the queue with ticks of the sender, each once the reply is in.
    void Drain() {
        CCommand& cmd = m_Dlg->GetCommand();
        QElapsedTimer bound;
        bound.start();
        while ((!cmd.IsQueueEmpty() || !cmd.IsReady()) && bound.elapsed() < kBoundMs) {
            if (cmd.IsReady())
                m_Dlg->OnTimer(CVexoDlg::kTimerSender);
            QTest::qWait(2);
        }
        ASSERT_TRUE(cmd.IsQueueEmpty() && cmd.IsReady());
    }
    // Frames the simulator has received so far.
    std::size_t Received() const { return simtest::LoggedRequests(LogPath()).size(); }
    // The simulator's live record of every channel against the program's; the console lets go
    // of the line for the question and takes it again.
    void ExpectSimulatorHolds(CAudio_Data& expected) {
        m_Dlg->GetCommand().ClosePort();
        {
            simtest::Line line(m_strPath);
            ASSERT_TRUE(line.IsOpen());
            for (int ch = 0; ch < CChannelSnapshot::kChannels; ++ch) {
                const auto reply = line.Ask(simtest::ReadLive(1, 0, static_cast<std::uint8_t>(ch)));
                ASSERT_TRUE(reply) << "channel " << ch;
                const Frame mine = ch < 4 ? expected.BuildStoreInputChannel(ch, 0)
                                          : expected.BuildStoreOutputChannel(ch - 4, 0);
                const simtest::Bytes payload(mine.begin() + 7, mine.end() - 2);
                EXPECT_EQ(reply->payload, payload) << "channel " << ch;
            }
        }
        ASSERT_TRUE(m_Dlg->GetCommand().OpenPort(m_strPath, m_Dlg.get()));
    }
    std::unique_ptr<CAudio_Data> Copy() const {
        auto copy = std::make_unique<CAudio_Data>();
        copy->CopyFrom(m_Dlg->GetData());
        return copy;
    }

    // "Recall program from PC" of the program saved as name, sent as the dialog sends it.
    void OpenFile(const CAudio_Data& program, const std::string& name) {
        fs::create_directories(m_Dir.Path() / "MusicFile");
        const fs::path path = m_Dir.Path() / "MusicFile" / name;
        ASSERT_TRUE(SaveProgramFile(path, program));
        m_FileAnswer = QString::fromStdString(path.string());
        CUiPlatform::SetModalHandler([](QDialog& d) {
            auto& dlg = dynamic_cast<CProgramDlg&>(d);
            dlg.GetDlgItemAs<QRadioButton>(CProgramDlg::kRadios.at(CProgramDlg::RecallFromPc))->click();
            dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
            return dlg.result();
        });
        m_Dlg->OnProgram();
        ASSERT_NO_FATAL_FAILURE(Drain());
    }

    CNumSpin& Spin(int id) { return *m_Dlg->GetDlgItemAs<CNumSpin>(id); }
    void SpinTo(int id, int pos) {
        Spin(id).SetPos(pos);
        m_Dlg->OnCommand(id, 0);
    }
    QUndoStack& Stack() { return *m_Dlg->GetUndoGroup().activeStack(); }
    QAction& Action(CVexoDlg::Act a) { return *m_Dlg->GetAction(a); }
    CAudio_OutData& Out(int i) { return m_Dlg->GetData().GetOut(i); }

    simtest::TempDir m_Dir;
    fs::path m_OldDir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
    QString m_FileAnswer;
};

TEST_F(UndoTest, BandDragIsOneStepWhoseUndoAndRedoReachTheSimulator) {
    m_Dlg->ChooseOutput(0);
    m_Dlg->ToggleEqPage();
    ASSERT_NO_FATAL_FAILURE(Show());
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_Dlg->SetTimer(CVexoDlg::kTimerSender, CVexoDlg::kSenderPeriodMs);
    CCommand& cmd = m_Dlg->GetCommand();
    const auto drained = [&] { return cmd.IsQueueEmpty() && cmd.IsReady(); };
    SpinTo(FreqSpin(2), 100);
    SpinTo(GainSpin(2), 230);
    ASSERT_TRUE(QTest::qWaitFor(drained, kBoundMs));
    const auto before = Copy();
    const int steps = Stack().count();

    // Press, four moves, release: the graph's own timer sends the band on its way.
    CFStatic& graph = m_Dlg->GetGraph();
    const QPoint from = Centre(Out(0).GetBand(2).m_rcMarker);
    QCursor::setPos(graph.mapToGlobal(QPoint(-500, -500)));
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&graph, from + QPoint(60, -25) * i / 4);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, from + QPoint(60, -25));
    // The step closes once the release is handled; the band goes out on the graph's next tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Stack().count() == steps + 1; }, kBoundMs));
    QTest::qWait(CFStatic::kTimerPeriodMs + 100);
    ASSERT_TRUE(QTest::qWaitFor(drained, kBoundMs));
    ASSERT_NE(Spin(FreqSpin(2)).GetPos(), 100);
    ASSERT_NE(Out(0).GetBand(2).GetGainCode(), 230);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("drag band 3 OUTPUT 1"));
    const auto dragged = Copy();

    // Undo: the old band goes out in one frame.
    std::size_t received = Received();
    m_Dlg->UndoEdit();
    ASSERT_TRUE(QTest::qWaitFor(drained, kBoundMs));
    EXPECT_EQ(Received(), received + 1);
    EXPECT_EQ(SettingsOf(m_Dlg->GetData()), SettingsOf(*before));
    EXPECT_EQ(Spin(FreqSpin(2)).GetPos(), 100);
    EXPECT_EQ(Spin(GainSpin(2)).GetPos(), 230);
    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHolds(*before));

    // Redo: the dragged band goes out again.
    m_Dlg->SetTimer(CVexoDlg::kTimerSender, CVexoDlg::kSenderPeriodMs);
    received = Received();
    m_Dlg->RedoEdit();
    ASSERT_TRUE(QTest::qWaitFor(drained, kBoundMs));
    EXPECT_EQ(Received(), received + 1);
    EXPECT_EQ(SettingsOf(m_Dlg->GetData()), SettingsOf(*dragged));
    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHolds(*dragged));
}

TEST_F(UndoTest, UndoAcrossAPageChangeBringsTheOutputBackIntoViewAndTheProcessorFollows) {
    ASSERT_NO_FATAL_FAILURE(Show());
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_Dlg->ChooseOutput(1);
    const auto before = Copy();
    const int gain = Out(1).GetGain();
    EXPECT_FALSE(Action(CVexoDlg::Act::Undo).isEnabled());
    SpinTo(ctl::kGainSpin, gain - 40);
    ASSERT_NO_FATAL_FAILURE(Drain());
    EXPECT_TRUE(Action(CVexoDlg::Act::Undo).isEnabled());
    EXPECT_FALSE(Action(CVexoDlg::Act::Redo).isEnabled());
    EXPECT_EQ(Action(CVexoDlg::Act::Undo).toolTip(), QStringLiteral("Undo gain OUTPUT 2"));

    m_Dlg->ChooseInput(0);
    m_Dlg->ToggleEqPage();
    const std::size_t received = Received();
    Action(CVexoDlg::Act::Undo).trigger(); // the Edit menu and the tool bar
    EXPECT_EQ(m_Dlg->m_bOutputPage, 1);
    EXPECT_EQ(m_Dlg->m_nCurOut, 1);
    EXPECT_EQ(m_Dlg->m_bEqPage, 0);
    EXPECT_EQ(Spin(ctl::kGainSpin).GetPos(), gain);
    EXPECT_EQ(m_Dlg->GetFader()->GetPos(), 240 - gain);
    EXPECT_EQ(m_Dlg->GetStatus(), "Undone: gain OUTPUT 2");
    EXPECT_TRUE(Action(CVexoDlg::Act::Redo).isEnabled());
    EXPECT_EQ(Action(CVexoDlg::Act::Redo).toolTip(), QStringLiteral("Redo gain OUTPUT 2"));
    ASSERT_NO_FATAL_FAILURE(Drain());
    EXPECT_EQ(Received(), received + 1); // the settings block only
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHolds(*before));
}

TEST_F(UndoTest, SpinnerHeldDownIsOneStepThroughTheRealEventLoop) {
    m_Dlg->ChooseOutput(0);
    ASSERT_NO_FATAL_FAILURE(Show());
    const int gain = Out(0).GetGain();
    CNumSpin& spin = Spin(ctl::kGainSpin);
    // Upper half: up. Held through at least two of its 400 ms notifications.
    QTest::mousePress(&spin, Qt::LeftButton, {}, QPoint(spin.width() / 2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Out(0).GetGain() > gain; }, 2000));
    const int first = Out(0).GetGain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Out(0).GetGain() > first; }, 2000));
    EXPECT_EQ(Stack().count(), 0); // still open while held
    // Let go: the step closes, with or without a last notification from the spinner.
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, QPoint(spin.width() / 2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Stack().count() != 0; }, 1000));
    QTest::qWait(CNumSpin::kRepeatMs);
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("gain OUTPUT 1"));

    // Not connected: the console's program still goes back.
    m_Dlg->UndoEdit();
    EXPECT_EQ(Out(0).GetGain(), gain);
    EXPECT_EQ(spin.GetPos(), gain);
}

TEST_F(UndoTest, FaderDragIsOneStepClosedWhenTheFaderIsLetGo) {
    m_Dlg->ChooseOutput(0);
    const int gain = Out(0).GetGain();
    CXScrollBar& fader = *m_Dlg->GetFader();
    for (const int g : {gain + 5, gain + 10, gain + 15}) {
        fader.SetPos(240 - g, true);
        m_Dlg->OnVScroll(CXScrollBar::SB_THUMBTRACK, 240 - g, fader);
    }
    EXPECT_EQ(Out(0).GetGain(), gain + 15);
    EXPECT_EQ(Stack().count(), 0);
    m_Dlg->OnVScroll(CXScrollBar::SB_ENDSCROLL, 240 - gain - 15, fader);
    ASSERT_EQ(Stack().count(), 1);
    m_Dlg->UndoEdit();
    EXPECT_EQ(Out(0).GetGain(), gain);
    EXPECT_EQ(m_Dlg->GetFader()->GetPos(), 240 - gain);
}

TEST_F(UndoTest, KeysUndoAndRedoOneStepEachAndLeaveATypedFieldAlone) {
    m_Dlg->ChooseOutput(0);
    ASSERT_NO_FATAL_FAILURE(Show());
    const int gain = Out(0).GetGain();
    SpinTo(ctl::kGainSpin, gain + 10);
    SpinTo(ctl::kDelaySpin, 50);
    SpinTo(ctl::kGainSpin, gain + 20);
    ASSERT_EQ(Stack().count(), 3);

    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int index; // the stack's position after the key
    };
    const std::array<Key, 5> keys{{
        {Qt::Key_Z, Qt::ControlModifier, 2},
        {Qt::Key_Z, Qt::ControlModifier, 1},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Y, Qt::ControlModifier, 3},
        {Qt::Key_Z, Qt::ControlModifier, 2},
    }};
    for (const Key& k : keys) {
        QTest::keyClick(m_Dlg.get(), k.key, k.mods);
        EXPECT_EQ(Stack().index(), k.index) << QKeySequence(k.key | k.mods).toString().toStdString();
    }
    EXPECT_EQ(Out(0).GetGain(), gain + 10);
    EXPECT_EQ(Out(0).GetDelay(), 50);

    // Both buttons are live now: the right-hand column as the operator sees it.
    const QRect column(880, 380, 144, 160);
    m_Dlg->grab(column).save(QStringLiteral(DSP_BINARY_DIR "/undo_buttons.png"));
    m_Dlg->grab().save(QStringLiteral(DSP_BINARY_DIR "/undo_window.png"));

    // A field being typed in keeps Ctrl+Z for its text; a field merely focused does not.
    auto& edit = *m_Dlg->GetDlgItemAs<CNumEdit>(ctl::kDelayEdit);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), 1);
    QTest::keyClicks(&edit, "7");
    ASSERT_NE(edit.IsModified(), 0);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), 1);
}

TEST_F(UndoTest, FileLoadCopyAndRecallAreOneStepEach) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CAudio_Data& live = m_Dlg->GetData();

    // A program file.
    CAudio_Data file;
    file.CopyFrom(live);
    file.SetName("FromFile");
    file.GetOut(0).SetGain(150);
    file.GetIn(1).SetDelay(400);
    file.GetOut(2).GetBand(4).SetFreqIndex(90);
    const auto beforeFile = Copy();
    const std::string nameBefore = m_Dlg->m_strProgramName;
    ASSERT_NO_FATAL_FAILURE(OpenFile(file, "show.dia"));
    ASSERT_EQ(Out(0).GetGain(), 150);
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("load show.dia"));

    // A copy of output 1 onto output 3.
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& dlg = dynamic_cast<CCopyDlg&>(d);
        dlg.GetDlgItemAs<QRadioButton>(CCopyDlg::kRadioOutput)->click();
        dlg.GetDlgItemAs<QComboBox>(CCopyDlg::kSrcOut)->setCurrentIndex(0);
        dlg.GetDlgItemAs<QComboBox>(CCopyDlg::kDstOut)->setCurrentIndex(2);
        dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
        return dlg.result();
    });
    const auto beforeCopy = Copy();
    m_Dlg->OnCopy();
    ASSERT_NO_FATAL_FAILURE(Drain());
    ASSERT_EQ(Out(2).GetGain(), 150);
    EXPECT_EQ(Stack().count(), 2);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("copy OUTPUT 1 to OUTPUT 3"));

    // Stored into slot 4, then a recall of it over other live settings.
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& dlg = dynamic_cast<CProgramDlg&>(d);
        dlg.GetDlgItemAs<QRadioButton>(CProgramDlg::kRadios.at(CProgramDlg::StoreToDevice))->click();
        dlg.OnRowClicked(3);
        dlg.SetItemText(CProgramDlg::kNameEdit, QStringLiteral("Four"));
        dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
        return dlg.result();
    });
    m_Dlg->OnProgram();
    ASSERT_NO_FATAL_FAILURE(Drain());
    const auto stored = Copy();
    m_Dlg->ChooseOutput(0);
    SpinTo(ctl::kGainSpin, 60);
    ASSERT_NO_FATAL_FAILURE(Drain());
    const auto beforeRecall = Copy();
    const int steps = Stack().count();
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& dlg = dynamic_cast<CProgramDlg&>(d);
        dlg.GetDlgItemAs<QRadioButton>(CProgramDlg::kRadios.at(CProgramDlg::RecallFromDevice))->click();
        dlg.OnRowClicked(3);
        dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
        return dlg.result();
    });
    m_Dlg->OnProgram();
    ASSERT_NO_FATAL_FAILURE(Drain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Dlg->m_bTransfer == 0; }, kBoundMs));
    EXPECT_EQ(Out(0).GetGain(), 150);
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("recall program 4"));

    // Undone one by one, each puts the console and the processor back where it was.
    struct Back {
        const CAudio_Data* program;
        const char* name; // the program name it had, or nullptr when the step keeps it
    };
    const std::array<Back, 3> backs{{{beforeRecall.get(), nullptr},
                                     {beforeCopy.get(), nullptr},
                                     {beforeFile.get(), nameBefore.c_str()}}};
    for (const Back& b : backs) {
        if (b.program == beforeCopy.get()) {
            while (Stack().undoText() != QStringLiteral("copy OUTPUT 1 to OUTPUT 3"))
                m_Dlg->UndoEdit();
        }
        m_Dlg->UndoEdit();
        ASSERT_NO_FATAL_FAILURE(Drain());
        EXPECT_EQ(SettingsOf(live), SettingsOf(*b.program));
        if (b.name != nullptr) {
            EXPECT_EQ(m_Dlg->m_strProgramName, b.name);
        }
        CAudio_Data expected;
        expected.CopyFrom(*b.program);
        ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHolds(expected));
    }
    (void)stored;
}

TEST_F(UndoTest, DeviceToPcConnectionClearsTheHistory) {
    SpinTo(ctl::kDelaySpin, 30);
    ASSERT_EQ(Stack().count(), 1);
    // Paced by hand: the connection's own timers stop once it has started.
    const auto connect = [this](int direction) {
        ASSERT_TRUE(m_Dlg->ConnectTo(m_strPath, direction));
        m_Dlg->KillTimer(CVexoDlg::kTimerMeters);
        m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    };
    ASSERT_NO_FATAL_FAILURE(connect(CConnectionDlg::DirectionPcToDevice));
    ASSERT_NO_FATAL_FAILURE(Drain());
    EXPECT_EQ(Stack().count(), 1); // the console's program went out: nothing replaced

    ASSERT_NO_FATAL_FAILURE(connect(CConnectionDlg::DirectionDeviceToPc));
    // While the read runs, an undo would be overwritten: it is refused.
    ASSERT_EQ(m_Dlg->m_bTransfer, 1);
    m_Dlg->UndoEdit();
    EXPECT_EQ(Stack().index(), 1);
    EXPECT_EQ(m_Dlg->GetStatus(), "Undo is not possible while a transfer runs");
    ASSERT_NO_FATAL_FAILURE(Drain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Dlg->m_bTransfer == 0; }, kBoundMs));
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(Action(CVexoDlg::Act::Undo).isEnabled());
}

TEST_F(UndoTest, EachProgramKeepsItsOwnHistory) {
    SpinTo(ctl::kDelaySpin, 30);
    m_Dlg->UseUndoStack(1);
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(Action(CVexoDlg::Act::Undo).isEnabled());
    SpinTo(ctl::kDelaySpin, 40);
    SpinTo(ctl::kDelaySpin, 50);
    EXPECT_EQ(Stack().count(), 2);
    m_Dlg->UseUndoStack(0);
    ASSERT_EQ(Stack().count(), 1);
    EXPECT_TRUE(Action(CVexoDlg::Act::Undo).isEnabled());
    m_Dlg->UndoEdit();
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetDelay(), 0);

    // The A/B button switches histories with the programs; the switch itself is no step.
    m_Dlg->ClearUndoHistory();
    SpinTo(ctl::kDelaySpin, 60);
    m_Dlg->SwitchProgramAB();
    EXPECT_EQ(Stack().count(), 2); // B's history as it was left
    SpinTo(ctl::kDelaySpin, 70);
    m_Dlg->SwitchProgramAB();
    ASSERT_EQ(Stack().count(), 1);
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetDelay(), 60);
    m_Dlg->UndoEdit();
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetDelay(), 0);
}

// Undoing a whole-program step sends a channel's whole record where that is fewer frames than
// its blocks; one block stays one frame, and a crossover far from where it was goes back in
// steps, block by block.
TEST_F(UndoTest, UndoOfAFileLoadSendsWholeChannelsWhereThatIsFewerFrames) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CAudio_Data& live = m_Dlg->GetData();
    CAudio_Data file;
    file.CopyFrom(live);
    file.GetOut(0).SetGain(140);                  // output 1: settings, and a crossover
    file.GetOut(0).GetHighPass().SetFreqIndex(160); // far from where it is: steps back
    ASSERT_GT(160 - live.GetOut(0).GetHighPass().GetFreqIndex(), 2 * 50);
    file.GetOut(1).SetGain(150); // output 2: four blocks, one record
    file.GetOut(1).SetDelay(200);
    file.GetOut(1).SetLimThreshold(40);
    file.GetOut(1).GetBand(0).SetGainIndex(260);
    file.GetOut(2).GetBand(4).SetFreqIndex(90); // output 3: one band, one frame
    const auto before = Copy();
    ASSERT_NO_FATAL_FAILURE(OpenFile(file, "many.dia"));
    ASSERT_EQ(Out(1).GetGain(), 150);

    const std::size_t seen = simtest::LoggedRequests(LogPath()).size();
    m_Dlg->UndoEdit();
    ASSERT_NO_FATAL_FAILURE(Drain());
    const auto all = simtest::LoggedRequests(LogPath());
    std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    std::erase_if(sent, [](const std::string& f) { return f[0] == 'W'; }); // meter requests
    const auto count = [&sent](const char* frame) {
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), frame));
    };
    // Output 1: the settings block and the crossover in steps of at most 50 (at least 3 frames
    // for the way back from 160).
    EXPECT_GE(count("R:0:4"), 1 + 3);
    EXPECT_EQ(count("X:0:4"), 0);
    // Output 2: one record instead of four blocks. Output 3: its one band.
    EXPECT_EQ(count("X:0:5"), 1);
    EXPECT_EQ(count("R:0:5"), 0);
    EXPECT_EQ(count("R:0:6"), 1);
    EXPECT_EQ(sent.size(), count("R:0:4") + 2) << "nothing else";
    EXPECT_EQ(SettingsOf(live), SettingsOf(*before));
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHolds(*before));
}

} // namespace
