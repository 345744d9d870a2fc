#include "ProgramChanges.h"
#include "VerifySimFixture.h"

#include "model/ProgramBlocks.h"

#include <QAction>
#include <QTest>

#include <chrono>
#include <cstdio>

using namespace verifytest;

namespace {

using Counts = std::pair<std::size_t, std::size_t>;

class CompareAgainstSimTest : public SimWindowTest {
protected:
    // The processor runs the console's live program (program A), read-back included.
    void SendA() {
        m_Dlg->SendLiveProgram();
        Drain();
        ASSERT_TRUE(m_Dialogs.empty());
        ASSERT_EQ(m_Dlg->GetStatus(), "Verified: processor matches the sent program");
    }
    QString Caption() const {
        return m_Dlg->GetAction(CVexoDlg::Act::SwitchAB)->text();
    }
    // Frames that change the running settings (edits and whole channel records) since the
    // last call, as "R" / "X" counts.
    Counts NewFrames() {
        const std::size_t edits = CountIncoming('R');
        const std::size_t records = CountIncoming('X');
        const Counts fresh{edits - m_nEditsSeen, records - m_nRecordsSeen};
        m_nEditsSeen = edits;
        m_nRecordsSeen = records;
        return fresh;
    }
    std::size_t m_nEditsSeen = 0;
    std::size_t m_nRecordsSeen = 0;
};

TEST_F(CompareAgainstSimTest, SwitchSendsTheDifferingBlocksOrWholeChannels) {
    Start();
    SendA();
    NewFrames();
    EXPECT_EQ(Caption(), QStringLiteral("A/B: Program A"));

    // B starts as a copy of A: the first switch sends nothing.
    m_Dlg->SwitchProgramAB();
    Drain();
    EXPECT_EQ(m_Dlg->GetActiveProgramAB(), 1);
    EXPECT_EQ(Caption(), QStringLiteral("A/B: Program B"));
    EXPECT_EQ(NewFrames(), Counts(0, 0));
    EXPECT_EQ(m_Dlg->GetGraph().GetGhostCurveCount(), 0) << "A and B are equal";

    // Edits go to the active program, B: one band of output 2, sent as an edit would.
    CAudio_Data& live = m_Dlg->GetData();
    live.GetOut(1).GetBand(2).SetGainIndex(260);
    live.GetOut(1).GetBand(2).SetFreqIndex(120);
    m_Dlg->ChooseOutput(1);
    m_Dlg->SendOutputBlock(ProgramBlocks::kOutputBandFirst + 2);
    Drain();
    EXPECT_EQ(NewFrames(), Counts(1, 0));

    // Back to A through the Edit menu's action: exactly the one block, and the processor
    // runs A again.
    m_Dlg->GetAction(CVexoDlg::Act::SwitchAB)->trigger();
    EXPECT_EQ(m_Dlg->GetActiveProgramAB(), 0);
    EXPECT_EQ(m_Dlg->GetStatus(), "Program A running: 1 block sent");
    Drain();
    EXPECT_EQ(NewFrames(), Counts(1, 0));
    EXPECT_EQ(IncomingFrames().back(), "R:0:5:" + std::to_string(ProgramBlocks::kOutputBandFirst + 2));
    EXPECT_EQ(live.GetOut(1).GetBand(2).GetGainCode(), 200);
    ASSERT_NE(m_Dlg->GetInactiveProgram(), nullptr);
    EXPECT_EQ(m_Dlg->GetInactiveProgram()->GetOut(1).GetBand(2).GetGainCode(), 260);
    EXPECT_EQ(m_Dlg->GetGraph().GetGhostCurveCount(), 1) << "output 2's B curve behind";

    // B changes everything: every block differs, and the switch sends each channel's whole
    // record once instead of its 8 or 10 blocks.
    m_Dlg->SwitchProgramAB();
    Drain();
    NewFrames();
    testsupport::ChangeEveryBlock(live);
    const std::size_t all = ProgramBlocks::All().size();
    auto a = std::make_unique<CAudio_Data>();
    a->CopyFrom(*m_Dlg->GetInactiveProgram());
    ASSERT_EQ(ProgramBlocks::Differing(*a, live).size(), all);
    m_Dlg->SwitchProgramAB(); // to A: the processor is told every block of A
    EXPECT_EQ(m_Dlg->GetStatus(), "Program A running: 12 frames for " + std::to_string(all) +
                                      " blocks sent");
    Drain();
    EXPECT_EQ(NewFrames(), Counts(0, 12));
    const auto frames = IncomingFrames();
    for (int ch = 0; ch < 12; ++ch) // inputs first, as the blocks went
        EXPECT_EQ(frames[frames.size() - 12 + static_cast<std::size_t>(ch)],
                  "X:0:" + std::to_string(ch) + ":0");

    auto line = Release();
    ExpectRunning(*line, live);
}

TEST_F(CompareAgainstSimTest, WhileNotConnectedTheConsoleStillSwitches) {
    Start({}, false);
    CAudio_Data& live = m_Dlg->GetData();
    m_Dlg->SwitchProgramAB();
    live.GetOut(0).SetGain(90);
    m_Dlg->SwitchProgramAB();
    EXPECT_EQ(live.GetOut(0).GetGain(), 120);
    EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
    EXPECT_EQ(m_Dlg->GetStatus(), "Program A active in the console (not sent: no processor)");
    m_Dlg->SwitchProgramAB();
    EXPECT_EQ(live.GetOut(0).GetGain(), 90);

    // While the processor's program is being read in, the switch waits.
    m_Dlg->m_bTransfer = 1;
    m_Dlg->SwitchProgramAB();
    EXPECT_EQ(m_Dlg->GetActiveProgramAB(), 1);
    EXPECT_EQ(live.GetOut(0).GetGain(), 90);
    EXPECT_EQ(m_Dlg->GetStatus(), "A/B: wait until the read from the processor has finished");
}

// Real timers at the real period: the figures of a one-band and an everything switch.
TEST_F(CompareAgainstSimTest, SwitchFiguresThroughTheRealPacing) {
    Start({}, false);
    ASSERT_TRUE(m_Dlg->ConnectTo(m_strPath, 0 /* PC->Device */));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_Dlg->IsVerifying(); }, 60000));
    ASSERT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
    CAudio_Data& live = m_Dlg->GetData();
    m_Dlg->SwitchProgramAB();

    // Done when the expected edits have reached the simulator; a meter request that happened
    // to be queued at the switch is not one of them. Extra edits would show in the count.
    const auto measure = [&](const char* what, std::size_t expected) {
        NewFrames();
        const auto t0 = std::chrono::steady_clock::now();
        m_Dlg->SwitchProgramAB();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return CountIncoming('R') + CountIncoming('X') - m_nEditsSeen - m_nRecordsSeen >=
                       expected;
            },
            60000));
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        QTest::qWait(3 * CVexoDlg::kSenderPeriodMs);
        const Counts frames = NewFrames();
        std::printf("[figure] A/B switch, %s: %zu frames (%zu records), %.2f s\n", what,
                    frames.first + frames.second, frames.second, s);
        return frames;
    };
    live.GetOut(0).GetBand(1).SetGainIndex(240); // B differs from A in one band
    EXPECT_EQ(measure("one band", 1), Counts(1, 0));
    for (int o = 0; o < live.GetOutCount(); ++o) { // A (now active) differs everywhere
        live.GetOut(o).SetName("Out" + std::to_string(o));
        live.GetOut(o).SetGain(static_cast<std::uint8_t>(110 + o));
        live.GetOut(o).SetLimThreshold(30);
        live.GetOut(o).GetHighPass().SetFreqIndex(40);
        for (int b = 0; b < 6; ++b)
            live.GetOut(o).GetBand(b).SetGainIndex(180 + b);
    }
    for (int i = 0; i < live.GetInCount(); ++i) {
        live.GetIn(i).SetName("In" + std::to_string(i));
        live.GetIn(i).SetDelay(20);
        for (int b = 0; b < 6; ++b)
            live.GetIn(i).GetBand(b).SetGainIndex(220 + b);
    }
    EXPECT_EQ(measure("everything", 12), Counts(0, 12));
}

TEST_F(CompareAgainstSimTest, GraphShowsTheInactiveCurvesFaintly) {
    Start({}, false);
    m_Dlg->resize(CVexoDlg::kWidth, CVexoDlg::kHeight);
    m_Dlg->show();
    CAudio_Data& live = m_Dlg->GetData();
    // Program A: a lift on output 1, a low-pass on output 2.
    live.GetOut(0).GetBand(0).SetFreqIndex(90);
    live.GetOut(0).GetBand(0).SetGainIndex(260);
    live.GetOut(1).GetLowPass().SetFreqIndex(180);
    m_Dlg->ReloadPage();
    EXPECT_EQ(m_Dlg->GetGraph().GetGhostCurveCount(), 0) << "compare never used";
    // Program B: output 1 cut instead and dipped at 2 kHz, output 3 high-passed.
    m_Dlg->SwitchProgramAB();
    live.GetOut(0).GetBand(0).SetGainIndex(140);
    live.GetOut(0).GetBand(2).SetFreqIndex(150);
    live.GetOut(0).GetBand(2).SetGainIndex(100);
    live.GetOut(2).GetHighPass().SetFreqIndex(60);
    m_Dlg->ReloadPage();
    EXPECT_EQ(m_Dlg->GetGraph().GetGhostCurveCount(), 2);
    QTest::qWait(50);
    EXPECT_TRUE(m_Dlg->grab().save(QStringLiteral(DSP_BINARY_DIR "/ab_graph.png")));
}

} // namespace
