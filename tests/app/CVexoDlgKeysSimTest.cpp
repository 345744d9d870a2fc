#include "EditDlgFixture.h"

#include "comm/ITrafficTap.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CProgramDlg.h"
#include "model/DeviceIds.h"
#include "model/ValueScales.h"
#include "response/PlotScale.h"
#include "sim/SimClient.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using edittest::EditDlg;

namespace {

constexpr int kOutputRecord = 62;
constexpr int kOutputChannel = 4; // output 1 on the line
// Generous: the retry limit's span for every frame of a whole connection.
constexpr int kBoundMs = 60000;

int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}

QPoint Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Every frame the window writes to the line.
class SentFrames : public ITrafficTap {
public:
    void FrameSent(std::span<const std::uint8_t> frame) override {
        m_Frames.emplace_back(frame.begin(), frame.end());
    }
    void FrameReceived(std::span<const std::uint8_t>) override {}
    void FrameDamaged(std::span<const std::uint8_t>, FrameDamage) override {}
    void BytesDiscarded(std::span<const std::uint8_t>) override {}
    std::vector<Frame> m_Frames;
};

class KeysSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        ASSERT_TRUE(simtest::StartSim(m_dir, {}, m_sim, m_strPath));
        m_Dlg = std::make_unique<EditDlg>();
        m_Dlg->show();
        m_Dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_Dlg.get()));
    }
    void TearDown() override {
        if (m_Dlg) {
            m_Dlg->GetCommand().SetTrafficTap(nullptr);
            m_Dlg->GetCommand().ClosePort();
        }
    }

    bool Drained() {
        CCommand& cmd = m_Dlg->GetCommand();
        return cmd.IsQueueEmpty() && cmd.IsReady();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : m_Dlg.get(), key, mods);
    }
    // The window's output-1 record as the simulator holds it, live or in a slot.
    std::vector<std::uint8_t> Record(simtest::Line& line, bool live, int slot) {
        const auto ask = live ? simtest::ReadLive(1, 0, kOutputChannel)
                              : simtest::ReadStored(1, static_cast<std::uint8_t>(slot),
                                                    kOutputChannel);
        const auto reply = line.Ask(ask);
        return reply ? reply->payload : std::vector<std::uint8_t>{};
    }

    edittest::BoxRecorder m_Boxes;
    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<EditDlg> m_Dlg;
    SentFrames m_Sent;
};

// Band 2 moved three table steps right and 1 dB up by keys, then the same distance by a drag:
// both reach the processor as the same band frame, through the graph's 500 ms report and the
// sender's 200 ms pacing at their real periods. The keys make one undo step.
TEST_F(KeysSimTest, KeysOnTheGraphSendWhatTheSameDragSends) {
    ASSERT_TRUE(m_Dlg->GetCommand().OpenPort(m_strPath, m_Dlg.get()));
    m_Dlg->m_bConnected = 1;
    m_Dlg->SetTimer(CVexoDlg::kTimerSender, CVexoDlg::kSenderPeriodMs);
    m_Dlg->GetCommand().SetTrafficTap(&m_Sent);
    m_Dlg->ChooseOutput(0);
    m_Dlg->ToggleEqPage();
    CFilter& band = m_Dlg->GetData().GetOut(0).GetBand(1);
    CFStatic& graph = m_Dlg->GetGraph();
    // +9 dB and +10 dB both sit on whole pixels of the plot, so a drag can land on either.
    const auto start = [&] {
        m_Dlg->SpinTo(FreqSpin(1), 100);
        m_Dlg->SpinTo(FreqSpin(1) + 4, 290);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Drained(); }, kBoundMs));
        m_Sent.m_Frames.clear();
    };
    const auto sentBand = [&](int index, int gain) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return band.GetFreqIndex() == index && band.GetGainCode() == gain && Drained() &&
                       !m_Sent.m_Frames.empty() && !graph.IsChanged();
            },
            kBoundMs));
        return m_Sent.m_Frames;
    };

    ASSERT_NO_FATAL_FAILURE(start());
    QUndoStack& undo = *m_Dlg->GetUndoGroup().activeStack();
    const int steps = undo.count();
    graph.setFocus();
    ASSERT_TRUE(graph.hasFocus());
    Key(Qt::Key_2);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    // The fields follow at once, as they do for a drag.
    EXPECT_EQ(m_Dlg->Spin(FreqSpin(1)).GetPos(), 103);
    EXPECT_EQ(m_Dlg->Spin(FreqSpin(1) + 4).GetPos(), 300);
    const std::vector<Frame> byKeys = sentBand(103, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo.count() != steps; }, kBoundMs));
    EXPECT_EQ(undo.count(), steps + 1);

    ASSERT_NO_FATAL_FAILURE(start());
    graph.clearFocus();
    const Rect& plot = graph.GetPlotRect();
    const QPoint from = Centre(band.m_rcMarker);
    const QPoint to(FreqToX(FreqTable(103), plot.Width()) + plot.left,
                    DbToY(10.0, plot.Height()) + plot.top);
    QCursor::setPos(graph.mapToGlobal(QPoint(-500, -500)));
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&graph, from + (to - from) * i / 4);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, to);
    const std::vector<Frame> byDrag = sentBand(103, 300);

    ASSERT_FALSE(byKeys.empty());
    ASSERT_FALSE(byDrag.empty());
    EXPECT_EQ(byKeys.back(), byDrag.back());
    EXPECT_EQ(byKeys.back(), m_Dlg->GetData().GetOut(0).BuildBandFrame(1));

    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    m_Dlg->GetCommand().ClosePort();
    simtest::Line line(m_strPath);
    const Frame mine = m_Dlg->GetData().BuildStoreOutputChannel(0, 0);
    const std::vector<std::uint8_t> live = Record(line, true, 0);
    ASSERT_EQ(live.size(), static_cast<std::size_t>(kOutputRecord));
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_EQ(live[i], mine.at(7 + i)) << i;
}

// The operator's whole path without one mouse event: connect through the Connection dialog,
// choose output 1 and its equaliser, move band 2 on the graph, store the program into slot 3
// through the Program dialog, all by keys.
TEST_F(KeysSimTest, ConnectEditByKeysAndStoreWithoutTheMouse) {
    const std::string path = m_strPath;
    m_Dlg->SetPortLister([path] {
        CPortEntry e;
        e.m_strDevicePath = path;
        e.m_strPortName = "dspsim";
        e.m_strDisplayName = path;
        return std::vector<CPortEntry>{e};
    });
    // Keys into whichever modal dialog comes up next, once it is up.
    const auto inDialog = [](std::function<void(QWidget&)> keys) {
        QTimer::singleShot(0, [keys] {
            QWidget* dlg = nullptr;
            const auto up = [&] { return (dlg = QApplication::activeModalWidget()) != nullptr; };
            if (QTest::qWaitFor(up, kBoundMs))
                keys(*dlg);
        });
    };
    const auto tabTo = [](QWidget& dlg, QWidget* target) {
        for (int i = 0; i < 40 && dlg.focusWidget() != target; ++i)
            QTest::keyClick(dlg.focusWidget() != nullptr ? dlg.focusWidget() : &dlg, Qt::Key_Tab);
        return target != nullptr && dlg.focusWidget() == target;
    };

    // Connect: the processor's program is read into the console.
    bool okReached = false;
    inDialog([&](QWidget& dlg) {
        auto* ok = dlg.findChild<QWidget*>(QStringLiteral("ctrl1"));
        okReached = tabTo(dlg, ok);
        QTest::keyClick(ok, Qt::Key_Space);
    });
    Key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(okReached);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_Dlg->GetStatusFields().link == "connected" && !m_Dlg->IsVerifying() &&
                     Drained(); },
        kBoundMs));

    // Output 1, its equaliser page, the graph: all by the focus keys, once the window is
    // active again after the dialog.
    m_Dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_Dlg.get()));
    m_Dlg->setFocus();
    Key(Qt::Key_F6);
    QWidget* output1 = m_Dlg->GetDlgItem(ctl::kOutput1);
    for (int i = 0; i < 20 && QApplication::focusWidget() != output1; ++i)
        Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), output1);
    Key(Qt::Key_Space);
    ASSERT_EQ(m_Dlg->m_bOutputPage, 1);
    QWidget* pageButton = m_Dlg->GetDlgItem(ctl::kPageButton);
    for (int i = 0; i < 20 && QApplication::focusWidget() != pageButton; ++i)
        Key(Qt::Key_F6);
    Key(Qt::Key_Space);
    ASSERT_EQ(m_Dlg->m_bEqPage, 1);
    for (int i = 0; i < 20 && QApplication::focusWidget() != &m_Dlg->GetGraph(); ++i)
        Key(Qt::Key_F6);
    ASSERT_TRUE(m_Dlg->GetGraph().hasFocus());
    CFilter& band = m_Dlg->GetData().GetOut(0).GetBand(1);
    const int index = band.GetFreqIndex();
    const int gain = band.GetGainCode();
    Key(Qt::Key_2);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    const int wantIndex = std::min(index + 10, kFreqIndexMax - 1);
    const int wantGain = std::min(gain + 10, kGainIndexMax);
    ASSERT_EQ(band.GetFreqIndex(), wantIndex);
    ASSERT_EQ(band.GetGainCode(), wantGain);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_Dlg->GetGraph().IsChanged() && Drained(); }, kBoundMs));

    // Store into slot 3 under a typed name.
    bool storeChosen = false;
    inDialog([&](QWidget& dlg) {
        auto* store = dlg.findChild<QRadioButton*>(QStringLiteral("ctrl%1").arg(
            CProgramDlg::kRadios[CProgramDlg::StoreToDevice]));
        auto* list = dlg.findChild<QTableWidget*>(QStringLiteral("ctrl%1").arg(CProgramDlg::kList));
        auto* name = dlg.findChild<QWidget*>(QStringLiteral("ctrl%1").arg(CProgramDlg::kNameEdit));
        auto* ok = dlg.findChild<QWidget*>(QStringLiteral("ctrl1"));
        storeChosen = tabTo(dlg, store);
        QTest::keyClick(store, Qt::Key_Space);
        storeChosen = storeChosen && store->isChecked() && tabTo(dlg, list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        storeChosen = storeChosen && tabTo(dlg, name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("KEYS"));
        storeChosen = storeChosen && tabTo(dlg, ok);
        QTest::keyClick(ok, Qt::Key_Space);
    });
    Key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(storeChosen);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_Dlg->GetSlotNames()[2] == "KEYS" && !m_Dlg->IsVerifying() && Drained(); },
        kBoundMs));

    m_Dlg->GetCommand().ClosePort();
    simtest::Line line(m_strPath);
    const std::vector<std::uint8_t> stored = Record(line, false, 3);
    const Frame mine = m_Dlg->GetData().BuildStoreOutputChannel(0, 0);
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kOutputRecord));
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], mine.at(7 + i)) << i;
}

} // namespace
