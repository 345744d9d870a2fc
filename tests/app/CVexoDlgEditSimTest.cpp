#include "EditDlgFixture.h"

#include "model/DeviceIds.h"
#include "sim/SimClient.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <thread>

using edittest::EditDlg;

namespace {

constexpr int kChannels = 12;
constexpr int kInputRecord = 50;
constexpr int kOutputRecord = 62;
constexpr int kBoundMs = 15000;

QPoint Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}
int GainSpin(int k) {
    return FreqSpin(k) + 4;
}

// The window against dspsim on a pseudo-terminal: the window's command object opens the
// simulator's line the way the connection sequence does.
class EditSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        ASSERT_TRUE(simtest::StartSim(m_dir, {}, m_sim, m_strPath));
        m_Dlg = std::make_unique<EditDlg>();
    }
    void TearDown() override {
        if (m_Dlg)
            m_Dlg->GetCommand().ClosePort();
    }

    void Connect() {
        ASSERT_TRUE(m_Dlg->GetCommand().OpenPort(m_strPath, m_Dlg.get()));
        m_Dlg->m_bConnected = 1;
    }

    // Paces the queue with direct ticks of the sender, only while nothing is in flight.
    bool Drain() {
        CCommand& cmd = m_Dlg->GetCommand();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (!cmd.IsQueueEmpty() || !cmd.IsReady()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            if (cmd.IsReady())
                m_Dlg->OnTimer(CVexoDlg::kTimerSender);
            QTest::qWait(2);
        }
        return true;
    }

    // The live record of every channel as the simulator holds it, against the model's.
    void ExpectSimulatorHoldsTheModel() {
        m_Dlg->GetCommand().ClosePort();
        simtest::Line line(m_strPath);
        ASSERT_TRUE(line.IsOpen());
        CAudio_Data& data = m_Dlg->GetData();
        for (int ch = 0; ch < kChannels; ++ch) {
            const auto reply = line.Ask(simtest::ReadLive(1, 0, static_cast<std::uint8_t>(ch)));
            ASSERT_TRUE(reply) << "channel " << ch;
            const bool input = ch < 4;
            const Frame mine = input ? data.BuildStoreInputChannel(ch, 0)
                                     : data.BuildStoreOutputChannel(ch - 4, 0);
            const std::size_t n = input ? kInputRecord : kOutputRecord;
            ASSERT_EQ(reply->payload.size(), n) << "channel " << ch;
            for (std::size_t i = 0; i < n; ++i)
                EXPECT_EQ(reply->payload[i], mine.at(7 + i)) << "channel " << ch << " byte " << i;
        }
    }

    void Hover(QPoint p) {
        QCursor::setPos(m_Dlg->GetGraph().mapToGlobal(QPoint(-500, -500)));
        QTest::mouseMove(&m_Dlg->GetGraph(), p);
    }
    void DragOnGraph(QPoint from, QPoint to) {
        CFStatic& graph = m_Dlg->GetGraph();
        Hover(from);
        QTest::mousePress(&graph, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(&graph, from + (to - from) * i / 4);
        QTest::mouseRelease(&graph, Qt::LeftButton, {}, to);
    }

    CAudio_OutData& Out(int i = 0) { return m_Dlg->GetData().GetOut(i); }

    edittest::BoxRecorder m_Boxes;
    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<EditDlg> m_Dlg;
};

// Every family of controls, by direct notifications, reaches the processor's memory.
TEST_F(EditSimTest, EveryControlFamilyReachesTheSimulatorsMemory) {
    m_Dlg->UseRealControls();
    ASSERT_NO_FATAL_FAILURE(Connect());
    EditDlg& dlg = *m_Dlg;

    // Input A: main page, then its equaliser.
    dlg.SpinTo(ctl::kDelaySpin, 321);
    dlg.OnCommand(ctl::kPolarity, 0);
    dlg.Change([&] { dlg.ToggleEqPage(); });
    dlg.SpinTo(FreqSpin(1), 90);
    dlg.SpinTo(GainSpin(1), 150);
    dlg.SpinTo(FreqSpin(1) + 2, 33);
    // Output 2: its equaliser, then its main page.
    dlg.Change([&] { dlg.ChooseOutput(1); });
    dlg.SpinTo(FreqSpin(5), 200);
    dlg.SpinTo(GainSpin(5), 260);
    dlg.OnCommand(ctl::kBandTypeFirst + 5, 0);
    dlg.OnCommand(ctl::kBandBypass[5], 0);
    dlg.Change([&] { dlg.ToggleEqPage(); });
    dlg.SpinTo(ctl::kGainSpin, 77);
    dlg.SpinTo(ctl::kLpfFreqSpin, 150);
    dlg.SpinTo(ctl::kHpfFreqSpin, 30);
    dlg.OnCommand(ctl::kHpfFamily, 0);
    dlg.OnCommand(ctl::kLpfSlope, 0);
    dlg.SpinTo(ctl::kThresholdSpin, 50);
    dlg.SpinTo(ctl::kAttackSpin, 20);
    dlg.SpinTo(ctl::kReleaseSpin, 4);
    dlg.OnCommand(ctl::kRouteInB, 0);
    dlg.OnCommand(ctl::kOutputOn, 0);
    dlg.SpinTo(ctl::kDelaySpin, 2555);
    // The strip: any channel.
    dlg.OnCommand(ctl::kMuteOutFirst + 3, 0);
    dlg.OnCommand(ctl::kRouteBase + 4 * 2 + 3 - 1, 0); // output 3, input B
    ASSERT_TRUE(Drain());

    EXPECT_EQ(Out(1).GetGain(), 77);
    EXPECT_EQ(Out(1).GetBand(5).GetBypass(), 1);
    ExpectSimulatorHoldsTheModel();
}

// The operator's run through the real timers at their real periods: the graph's drag report
// (500 ms) and the sender (200 ms) pace everything.
TEST_F(EditSimTest, DraggedCrossoverMutedOutputAndDraggedBandEndInTheSimulator) {
    m_Dlg->ChooseOutput(0);
    m_Dlg->UseRealControls();
    m_Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dlg.get()));
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_Dlg->SetTimer(CVexoDlg::kTimerSender, CVexoDlg::kSenderPeriodMs);
    CCommand& cmd = m_Dlg->GetCommand();
    const auto drained = [&] { return cmd.IsQueueEmpty() && cmd.IsReady(); };

    // The low-pass from the right edge far to the left: stepped on its way down.
    CFilter& lp = Out().GetLowPass();
    const QPoint corner = Centre(lp.m_rcMarker);
    DragOnGraph(corner, corner - QPoint(300, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lp.GetStoredIndex() == lp.GetFreqIndex(); }, kBoundMs));
    EXPECT_LT(lp.GetFreqIndex(), 190);
    EXPECT_EQ(m_Dlg->Spin(ctl::kLpfFreqSpin).GetPos(), lp.GetFreqIndex());
    // Mute output 2.
    QTest::mouseClick(&m_Dlg->Btn(ctl::kMuteOutFirst + 1), Qt::LeftButton);
    EXPECT_EQ(Out(1).GetOn(), 0);

    // A band of output 1, put in view by its spinners, then dragged.
    m_Dlg->Change([&] { m_Dlg->ToggleEqPage(); });
    m_Dlg->SpinTo(FreqSpin(2), 100);
    m_Dlg->SpinTo(GainSpin(2), 230);
    CFilter& band = Out().GetBand(2);
    const QPoint from = Centre(band.m_rcMarker);
    DragOnGraph(from, from + QPoint(60, -25));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_Dlg->Spin(FreqSpin(2)).GetPos() != 100 && drained(); }, kBoundMs));
    EXPECT_EQ(m_Dlg->Spin(FreqSpin(2)).GetPos(), band.GetFreqIndex());
    EXPECT_GT(band.GetGainCode(), 230);

    ASSERT_TRUE(QTest::qWaitFor(drained, kBoundMs));
    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    ExpectSimulatorHoldsTheModel();
}

} // namespace
