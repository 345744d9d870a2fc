#include "VerifySimFixture.h"

#include "app/ControlIds.h"

#include <QTest>

using namespace verifytest;

namespace {

// Output 1's gain is byte 9 of its record (channel 4): the simulator stores it one higher.
const std::vector<std::string> kAlterOutput1Gain{"--alter-write", "4:9"};

class VerifyAgainstSimTest : public SimWindowTest {};

TEST_F(VerifyAgainstSimTest, AlteredSettingShowsAsTheOneDifferenceAndSendAgainFixesIt) {
    Start(kAlterOutput1Gain);
    CAudio_Data& live = m_Dlg->GetData();
    live.GetOut(0).SetGain(150);
    live.GetIn(1).GetBand(3).SetGainIndex(230);
    m_strShot = std::string(DSP_BINARY_DIR) + "/verify_dialog.png";
    m_nAnswer = CVerifyDlg::IDSENDAGAIN;
    m_Dlg->SendLiveProgram();
    EXPECT_EQ(m_Dlg->GetStatus(), "Verifying: reading the processor back...");
    Drain();

    ASSERT_EQ(m_Dialogs.size(), 1u);
    EXPECT_EQ(m_Dialogs[0], std::vector<std::string>{"Output 1|Gain|3.0 dB|3.1 dB"});
    // Sending again went out as one live edit of the block, then a clean read-back.
    EXPECT_EQ(m_Dlg->GetStatus(), "Verified: processor matches the sent program");
    const auto frames = IncomingFrames();
    const auto edits = std::count_if(frames.begin(), frames.end(),
                                     [](const std::string& f) { return f[0] == 'R'; });
    EXPECT_EQ(edits, 4 + 1) << "four input mutes, then the one block sent again";
    EXPECT_EQ(frames.back(), "Q:0:11:0");
    EXPECT_FALSE(m_Dlg->IsVerifying());

    auto line = Release();
    ExpectRunning(*line, live);
}

TEST_F(VerifyAgainstSimTest, SuccessfulComesOnceTheCheckIsDoneAndNeverBesideTheVerifyDialog) {
    const struct {
        std::vector<std::string> args;
        int successful;
        std::size_t dialogs;
    } rows[] = {{{}, 1, 0}, {kAlterOutput1Gain, 0, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dialogs);
        ASSERT_NO_FATAL_FAILURE(Start(row.args));
        m_Messages.clear();
        m_Dialogs.clear();
        bool checkedFirst = true;
        CUiPlatform::SetMessageBoxHandler(
            [&](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
                checkedFirst = checkedFirst && !m_Dlg->IsVerifying();
            });
        m_Dlg->GetData().GetOut(0).SetGain(150);
        m_Dlg->SendLiveProgram();
        Drain();
        EXPECT_EQ(m_Messages.count(QStringLiteral("Successful")), row.successful);
        EXPECT_EQ(m_Dialogs.size(), row.dialogs);
        EXPECT_TRUE(checkedFirst) << "a box opened before the read-back was done";
        EXPECT_FALSE(m_Dlg->IsVerifying());
    }
}

TEST_F(VerifyAgainstSimTest, TakeProcessorValuesMakesTheConsoleEqualTheProcessor) {
    Start(kAlterOutput1Gain);
    CAudio_Data& live = m_Dlg->GetData();
    live.GetOut(0).SetGain(150);
    m_nAnswer = CVerifyDlg::IDTAKEPROCESSOR;
    m_Dlg->SendLiveProgram();
    Drain();
    ASSERT_EQ(m_Dialogs.size(), 1u);
    EXPECT_EQ(live.GetOut(0).GetGain(), 151);
    EXPECT_EQ(m_Dlg->GetStatus(), "The console took the processor's values");
    auto line = Release();
    ExpectRunning(*line, live);
}

TEST_F(VerifyAgainstSimTest, CloseLeavesBothSidesAsTheyAre) {
    Start(kAlterOutput1Gain);
    m_Dlg->GetData().GetOut(0).SetGain(150);
    m_nAnswer = CDlgDialog::IDCANCEL;
    m_Dlg->SendLiveProgram();
    Drain();
    ASSERT_EQ(m_Dialogs.size(), 1u);
    EXPECT_EQ(m_Dlg->GetData().GetOut(0).GetGain(), 150);
    EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
    EXPECT_EQ(m_Dlg->GetStatus(), "Verify: 1 setting differs on the processor");
}

TEST_F(VerifyAgainstSimTest, StoreToSlotIsReadBackWithoutTouchingTheRunningSettings) {
    // The output 1 gain of the store lands one off: the second write of it (the first is the
    // running settings' send).
    Start({"--alter-write", "4:9:2"});
    CAudio_Data& live = m_Dlg->GetData();
    live.GetOut(0).SetGain(140);
    m_Dlg->SendLiveProgram();
    Drain();
    ASSERT_EQ(m_Dialogs.size(), 1u) << "the send's own alteration";
    m_Dialogs.clear();
    // The processor runs gain 141 now (the box was closed); the console stores a different
    // program to slot 4.
    live.GetOut(0).SetGain(100);
    live.GetIn(0).SetDelay(300);
    m_nAnswer = CVerifyDlg::IDSENDAGAIN;
    m_Dlg->StoreLiveProgram(4);
    Drain();

    ASSERT_EQ(m_Dialogs.size(), 1u);
    EXPECT_EQ(m_Dialogs[0], std::vector<std::string>{"Slot 4 Output 1|Gain|-2.0 dB|-1.9 dB"});
    EXPECT_EQ(m_Dlg->GetStatus(), "Verified: processor matches the sent program");
    // No live read of slot 4 was made: that would have recalled it.
    for (const std::string& f : IncomingFrames())
        EXPECT_NE(f.rfind("Q:4:", 0), 0u) << f;

    auto line = Release();
    ExpectRunning(*line, live, 4);
    // The running settings still hold what was sent before, with the processor's own gain.
    EXPECT_EQ(line->Ask(simtest::ReadLive(1, 0, 4))->payload.at(9), 141);
    EXPECT_EQ(line->Ask(simtest::ReadLive(1, 0, 0))->payload.at(12), 0) << "input A delay";
}

TEST_F(VerifyAgainstSimTest, StoreAllComparesAllThirtySlots) {
    // Input A's delay (bytes 12, 13) of the first program stored lands one off.
    Start({"--alter-write", "0:12"});
    for (int k = 0; k < kProgramSlots; ++k)
        ProgramBank()[static_cast<std::size_t>(k)].GetOut(k % 8).SetGain(
            static_cast<std::uint8_t>(100 + k));
    m_Dlg->GetData().GetIn(0).SetDelay(40);
    m_nAnswer = CVerifyDlg::IDTAKEPROCESSOR;
    m_Dlg->StoreAllPrograms();
    Drain();
    ASSERT_EQ(m_Dialogs.size(), 1u);
    ASSERT_EQ(m_Dialogs[0].size(), 1u);
    EXPECT_EQ(m_Dialogs[0][0].rfind("Slot 1 Input A|Delay|0", 0), 0u) << m_Dialogs[0][0];
    EXPECT_EQ(CountIncoming('w'), 360u);
    EXPECT_EQ(CountIncoming('Q'), 0u) << "no stored slot was recalled";
    // The bank entry takes the processor's value; the running program is another one.
    EXPECT_EQ(ProgramBank()[0].GetIn(0).GetDelay(), 1);
    EXPECT_EQ(ProgramBank()[0].GetOut(0).GetGain(), 100);
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetDelay(), 40);
}

// The whole path through the window's own timers: a PC->Device connection, the read-back
// behind it, and the match on the status line with no dialog.
TEST_F(VerifyAgainstSimTest, CleanConnectionVerifiesThroughTheRealTimers) {
    Start({}, false);
    m_Dlg->GetData().GetOut(2).SetDelay(500);
    ASSERT_TRUE(m_Dlg->ConnectTo(m_strPath, 0 /* PC->Device */));
    EXPECT_TRUE(m_Dlg->IsVerifying());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_Dlg->GetStatus() == "Verified: processor matches the sent program"; },
        60000));
    EXPECT_TRUE(m_Dialogs.empty());
    // The one answer of the transfer follows the match.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Messages.contains(QStringLiteral("Successful")); },
                                5000));
    EXPECT_EQ(m_Messages.count(QStringLiteral("Successful")), 1);
    EXPECT_EQ(CountIncoming('Q'), 12u);
}

TEST_F(VerifyAgainstSimTest, ALostConnectionEndsTheVerification) {
    Start({"--hangup-after", "20"});
    m_Dlg->SendLiveProgram();
    Drain();
    EXPECT_FALSE(m_Dlg->IsVerifying());
    EXPECT_EQ(m_Dlg->m_bConnected, 0);
    EXPECT_EQ(m_Dlg->GetStatus(), "Verification stopped: the connection ended");
    EXPECT_TRUE(m_Dialogs.empty());
}

} // namespace
