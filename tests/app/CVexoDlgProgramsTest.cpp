/*
 * Drives the console window's Program and Copy dialogs against a dspsim on a pty and checks what
 * ends up in the simulator's memory. Each test starts the simulator with a frame log, opens the
 * port directly, and sets the connected flag by hand. It then scripts the modal dialog through the
 * platform's modal handler and drains the command queue by hand pacing or on the real sender
 * timer. Last, it releases the port and asks the simulator over its own line, comparing stored or
 * live records with records built from the window's model.
 */
#include "QtTestApp.h"
#include "WindowPacing.h"

#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "dialogs/CProgramDlg.h"
#include "dialogs/CCopyDlg.h"
#include "model/DeviceIds.h"
#include "model/ProgramBank.h"
#include "model/ProgramFile.h"
#include "platform/CUiPlatform.h"
#include "sim/SimClient.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using simtest::Bytes;

namespace {

// Takes the length from byte 6 and returns that many bytes starting at byte 7, leaving out the
// header and the trailing XOR and end byte. Example: a length of 62 gives bytes 7 to 68.
Bytes PayloadOf(const Frame& frame) {
    // 0xA5, code, device, slot, channel, item, length, payload..., XOR, 0xAA
    const std::size_t n = frame.at(6);
    return Bytes(frame.begin() + 7, frame.begin() + 7 + static_cast<std::ptrdiff_t>(n));
}

// One scripted answer to the Program dialog: operation indexes CProgramDlg::kRadios, row is the
// zero-based list row clicked, and name is typed only when touchName is set.
struct Choice {
    int operation = 0;
    int row = 0;
    QString name;
    bool touchName = false;
};

// The window against a dspsim on a pty, connected the way the connection sequence leaves it.
class ProgramsAgainstSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        // The old working directory is kept so TearDown can restore it after the test runs inside
        // the temp dir.
        m_OldDir = fs::current_path();
        fs::current_path(m_Dir.Path());
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        // Both file dialogs answer with m_FileAnswer, so a test that loads or saves a file sets it
        // before the dialog opens.
        CUiPlatform::SetOpenFileHandler(
            [this](QWidget*, const QString&, const QString&) { return m_FileAnswer; });
        CUiPlatform::SetSaveFileHandler(
            [this](QWidget*, const QString&, const QString&) { return m_FileAnswer; });
        // The program bank is shared state; clearing it keeps slots filled by one test out of the
        // next, which the recall-all test relies on when it expects slot 1's name to be empty.
        ProgramBank() = ProgramBankArray{};
    }
    void TearDown() override {
        // The window, which holds the open port, goes before the simulator process it talks to.
        m_Dlg.reset();
        m_sim.reset();
        ProgramBank() = ProgramBankArray{};
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        CUiPlatform::SetOpenFileHandler({});
        CUiPlatform::SetSaveFileHandler({});
        fs::current_path(m_OldDir);
    }

    // The fixture's arguments are appended after the caller's, e.g. {"--baud"} becomes {"--baud",
    // "--ids", "1", "--log", path}. The port is opened directly rather than through the connection
    // sequence, and m_bConnected is set by hand to match the state that sequence leaves.
    void Start(std::vector<std::string> args = {}) {
        args.insert(args.end(), {"--ids", "1", "--log", LogPath().string()});
        ASSERT_TRUE(simtest::StartSim(m_Dir, args, m_sim, m_strPath));
        m_Dlg = std::make_unique<CVexoDlg>();
        ASSERT_TRUE(m_Dlg->GetCommand().OpenPort(m_strPath, m_Dlg.get()));
        m_Dlg->m_bConnected = 1;
    }
    fs::path LogPath() const { return m_Dir.Path() / "frames.log"; }

    // The Program dialog answered by the operator's clicks; its own OK validation runs.
    void Choose(const Choice& c) {
        // c is captured by value so the handler stays valid after Choose returns. OK is clicked as
        // a button rather than calling the slot, so the dialog's own validation decides the
        // result.
        CUiPlatform::SetModalHandler([c](QDialog& d) {
            auto& dlg = dynamic_cast<CProgramDlg&>(d);
            dlg.GetDlgItemAs<QRadioButton>(
                   CProgramDlg::kRadios.at(static_cast<std::size_t>(c.operation)))
                ->click();
            dlg.OnRowClicked(c.row);
            if (c.touchName)
                dlg.SetItemText(CProgramDlg::kNameEdit, c.name);
            dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
            return dlg.result();
        });
    }

    // Returns the number of pacing ticks the drain took; the line-speed test bounds that count.
    int Drain() { return PaceQueueByHand(*m_Dlg, 2000); }

    // The simulator's memory, asked on the line once the console let go of it.
    std::unique_ptr<simtest::Line> Release() {
        // The port is closed and the flag cleared so the separate Line client can open the same
        // pty without the window competing for replies.
        m_Dlg->GetCommand().ClosePort();
        m_Dlg->m_bConnected = 0;
        return std::make_unique<simtest::Line>(m_strPath);
    }

    // Incoming frames as "code:slot:channel", in order.
    std::vector<std::string> IncomingFrames() const { return simtest::LoggedRequests(LogPath()); }

    simtest::TempDir m_Dir;
    fs::path m_OldDir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
    QString m_FileAnswer;
};

// Row 2 is slot ID 3, since rows count from 0 and slot IDs from 1. The store queues 13 frames, the
// name plus 12 channel records, and then 12 reads to verify the slot. The transfer flag stays 0
// throughout.
TEST_F(ProgramsAgainstSimTest, StoreToSlotThreeUnderAThreeLetterName) {
    Start();
    m_Dlg->GetData().GetOut(2).SetDelay(321);
    m_Dlg->GetData().GetIn(1).SetPolarity(1);
    Choose({CProgramDlg::StoreToDevice, 2, QStringLiteral("Bar"), true});
    m_Dlg->OnProgram();
    // The name and the 12 records, then the read-back of the slot that verifies them.
    ASSERT_EQ(m_Dlg->GetCommand().GetQueueSize(), 13u + 12u);
    EXPECT_TRUE(m_Dlg->GetCommand().HasQueuedReadBack());
    EXPECT_EQ(m_Dlg->m_nProgramId, 3);
    EXPECT_EQ(m_Dlg->m_strProgramName, "Bar");
    EXPECT_EQ(m_Dlg->GetData().GetName(), "Bar");
    EXPECT_EQ(m_Dlg->GetSlotNames()[2], "Bar");
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kProgramId), QStringLiteral("Program ID:3"));
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kProgramName), QStringLiteral("Bar"));
    EXPECT_EQ(m_Dlg->m_bTransfer, 0);

    Drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Messages.contains("Successful"); }, 2000));

    auto line = Release();
    // The slot's name is read back as 12 bytes.
    EXPECT_EQ(line->Ask(simtest::ReadName(1, 3))->payload, simtest::NameBytes("Bar", 12));
    // Channels 0 to 3 are inputs and 4 to 11 are outputs 0 to 7, so ch - 4 picks the output
    // record.
    for (int ch = 0; ch < 12; ++ch) {
        const Frame stored = ch < 4 ? m_Dlg->GetData().BuildStoreInputChannel(ch, 3)
                                    : m_Dlg->GetData().BuildStoreOutputChannel(ch - 4, 3);
        EXPECT_EQ(line->Ask(simtest::ReadStored(1, 3, static_cast<std::uint8_t>(ch)))->payload,
                  PayloadOf(stored))
            << "channel " << ch;
    }
}

// Row 4 is slot 5. The live settings are changed and sent after the store, so the live program
// differs from slot 5 and only a real recall can make them equal again.
TEST_F(ProgramsAgainstSimTest, RecallFromSlotFiveMakesItTheProcessorsLiveProgram) {
    Start();
    CAudio_Data& live = m_Dlg->GetData();
    live.GetOut(0).SetGain(150);
    live.GetIn(0).SetDelay(77);
    Choose({CProgramDlg::StoreToDevice, 4, QStringLiteral("Five"), true});
    m_Dlg->OnProgram();
    Drain();
    // The console and the processor move on to other settings.
    live.GetOut(0).SetGain(200);
    live.GetIn(0).SetDelay(0);
    m_Dlg->SendLiveProgram();
    Drain();

    Choose({CProgramDlg::RecallFromDevice, 4, QString(), false});
    // A recall queues only the 12 channel reads and raises the transfer flag while they run.
    m_Dlg->OnProgram();
    EXPECT_EQ(m_Dlg->m_nProgramId, 5);
    EXPECT_EQ(m_Dlg->m_strProgramName, "Five");
    EXPECT_EQ(m_Dlg->m_bTransfer, 1);
    EXPECT_EQ(m_Dlg->GetCommand().GetQueueSize(), 12u);
    Drain();

    auto line = Release();
    // Live and stored records are compared on the simulator itself, without involving the window's
    // model.
    for (std::uint8_t ch = 0; ch < 12; ++ch)
        EXPECT_EQ(line->Ask(simtest::ReadLive(1, 0, ch))->payload,
                  line->Ask(simtest::ReadStored(1, 5, ch))->payload)
            << "channel " << int(ch);
}

// Recalling all queues 360 reads, 30 slots × 12 records. Row 6 fills ProgramBank()[6], which is
// slot 7. The payload comparison ignores the slot ID, which sits only in the frame header.
TEST_F(ProgramsAgainstSimTest, RecallAllFillsTheBankWithTheConnectionsNames) {
    Start();
    m_Dlg->GetData().GetOut(3).SetLimThreshold(9);
    Choose({CProgramDlg::StoreToDevice, 6, QStringLiteral("Seven"), true});
    m_Dlg->OnProgram();
    Drain();

    Choose({CProgramDlg::RecallAllFromDevice, 0, QString(), false});
    m_Dlg->OnProgram();
    EXPECT_EQ(m_Dlg->GetCommand().GetQueueSize(), 360u);
    EXPECT_EQ(m_Dlg->m_bTransfer, 0);
    Drain();
    EXPECT_EQ(ProgramBank()[6].GetName(), "Seven");
    EXPECT_EQ(PayloadOf(ProgramBank()[6].BuildStoreOutputChannel(3, 7)),
              PayloadOf(m_Dlg->GetData().BuildStoreOutputChannel(3, 7)));
    EXPECT_EQ(ProgramBank()[0].GetName(), "");
}

// Every slot gets a distinct name, P1 to P30, and a distinct output-2 delay of s × 10, so a record
// in the wrong slot shows up in the check.
TEST_F(ProgramsAgainstSimTest, StoreAllFromABankFileThenDeleteOne) {
    ProgramBankArray bank{};
    for (int s = 0; s < kProgramSlots; ++s) {
        bank[static_cast<std::size_t>(s)].SetName("P" + std::to_string(s + 1));
        bank[static_cast<std::size_t>(s)].GetOut(1).SetDelay(s * 10);
    }
    fs::create_directories(m_Dir.Path() / "MusicFile");
    const fs::path file = m_Dir.Path() / "MusicFile" / "bank.dat";
    ASSERT_TRUE(SaveBankFile(file, bank));
    m_FileAnswer = QString::fromStdString(file.string());

    Start();
    m_Dlg->m_nProgramId = 4;
    Choose({CProgramDlg::StoreAllToDevice, 0, QString(), false});
    m_Dlg->OnProgram();
    // Storing all 30 slots queues 390 frames, 30 × (name + 12 records), plus 360 reads for the
    // read-back. The program ID field shows 0, while m_nProgramId keeps the 4 set before.
    EXPECT_EQ(m_Dlg->GetCommand().GetQueueSize(), 390u + 360u); // and the read-back of all 30
    EXPECT_EQ(m_Dlg->GetSlotNames()[29], "P30");
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kProgramId), QStringLiteral("Program ID:0"));
    EXPECT_EQ(m_Dlg->m_nProgramId, 4);
    Drain();

    // Delete slot 4, the one the live settings came from.
    CUiPlatform::SetModalHandler([](QDialog& d) {
        // The dialog opens preset to the current program ID 4 and its bank name P4; Delete queues
        // a single frame and resets the program ID to 0.
        auto& dlg = dynamic_cast<CProgramDlg&>(d);
        EXPECT_EQ(dlg.GetItemText(CProgramDlg::kIdEdit), QStringLiteral("4"));
        EXPECT_EQ(dlg.GetItemText(CProgramDlg::kNameEdit), QStringLiteral("P4"));
        dlg.GetDlgItemAs<QPushButton>(CProgramDlg::kDelete)->click();
        return dlg.result();
    });
    m_Dlg->OnProgram();
    EXPECT_EQ(m_Dlg->GetSlotNames()[3], "");
    EXPECT_EQ(m_Dlg->m_nProgramId, 0);
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kProgramId), QStringLiteral("Program ID:0"));
    EXPECT_EQ(m_Dlg->GetCommand().GetQueueSize(), 1u);
    Drain();

    auto line = Release();
    EXPECT_EQ(line->Ask(simtest::ReadName(1, 4))->payload, Bytes(12, 0)); // a deleted name
    EXPECT_EQ(line->Ask(simtest::ReadName(1, 30))->payload, simtest::NameBytes("P30", 12));
    // Slots 4, 17 and 30 are checked on channel 5, which is output index 1, the output whose delay
    // differs per slot; bank index s - 1 holds slot s.
    for (const int s : {4, 17, 30})
        EXPECT_EQ(line->Ask(simtest::ReadStored(1, static_cast<std::uint8_t>(s), 5))->payload,
                  PayloadOf(bank[static_cast<std::size_t>(s - 1)].BuildStoreOutputChannel(1, s)))
            << "slot " << s;
}

// Input 0 is on and input 1 is off, so the check shows each input ends as the file sets it even
// though the send begins by silencing inputs. The program ID set to 9 must drop to 0 because the
// program came from the PC.
TEST_F(ProgramsAgainstSimTest, SendingAProgramFileMutesTheInputsFirst) {
    CAudio_Data program;
    program.SetName("FromPc");
    program.GetIn(0).SetOn(1);
    program.GetIn(1).SetOn(0); // off before, off after
    program.GetOut(0).SetGain(120);
    fs::create_directories(m_Dir.Path() / "MusicFile");
    const fs::path file = m_Dir.Path() / "MusicFile" / "show.dia";
    ASSERT_TRUE(SaveProgramFile(file, program));
    m_FileAnswer = QString::fromStdString(file.string());

    Start();
    m_Dlg->m_nProgramId = 9;
    Choose({CProgramDlg::RecallFromPc, 0, QString(), false});
    m_Dlg->OnProgram();
    EXPECT_EQ(m_Dlg->m_nProgramId, 0);
    EXPECT_EQ(m_Dlg->m_strProgramName, "FromPc");
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kProgramId), QStringLiteral("Program ID:0"));
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetOn(), 1);
    EXPECT_EQ(m_Dlg->GetData().GetIn(1).GetOn(), 0);
    Drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Messages.contains("Successful"); }, 2000));

    const std::vector<std::string> frames = IncomingFrames();
    // Expected order: two frames on channel 85, then an R frame for each input, then the 8 output
    // records, then the 4 input records, then 12 Q reads that verify the send.
    std::vector<std::string> expected = {"X:0:85", "X:0:85"};
    for (int in = 0; in < 4; ++in)
        expected.push_back("R:0:" + std::to_string(in));
    for (int ch = 4; ch < 12; ++ch)
        expected.push_back("X:0:" + std::to_string(ch));
    for (int in = 0; in < 4; ++in)
        expected.push_back("X:0:" + std::to_string(in));
    // Then the running settings are read back, channel by channel, to verify the send.
    for (int ch = 0; ch < 12; ++ch)
        expected.push_back("Q:0:" + std::to_string(ch));
    EXPECT_EQ(frames, expected);

    auto line = Release();
    for (std::uint8_t ch = 0; ch < 12; ++ch) {
        const Frame sent = ch < 4 ? program.BuildStoreInputChannel(ch, 0)
                                  : program.BuildStoreOutputChannel(ch - 4, 0);
        EXPECT_EQ(line->Ask(simtest::ReadLive(1, 0, ch))->payload, PayloadOf(sent))
            << "channel " << int(ch);
    }
}

// Output 2 (index 1) is made current so the copy from output 1 to 3 can be shown to leave the
// shown output alone.
TEST_F(ProgramsAgainstSimTest, CopyOutputOneToThreeWhileTwoIsCurrent) {
    Start();
    CAudio_Data& live = m_Dlg->GetData();
    CAudio_OutData& src = live.GetOut(0);
    src.SetGain(111);
    src.SetOn(0);
    src.SetRoute(0x5);
    src.SetLimRelease(3);
    src.GetHighPass().SetFreqIndex(60);
    src.GetBand(2).SetFreqIndex(100);
    src.GetBand(2).SetGainIndex(30);
    live.GetOut(2).SetName("Keep");
    m_Dlg->ChooseOutput(1);
    const int shownGain = live.GetOut(1).GetGain();

    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& dlg = dynamic_cast<CCopyDlg&>(d);
        dlg.GetDlgItemAs<QRadioButton>(CCopyDlg::kRadioOutput)->click();
        dlg.GetDlgItemAs<QComboBox>(CCopyDlg::kSrcOut)->setCurrentIndex(0);
        dlg.GetDlgItemAs<QComboBox>(CCopyDlg::kDstOut)->setCurrentIndex(2);
        dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
        return dlg.result();
    });
    m_Dlg->OnCopy();

    const CAudio_OutData& dst = live.GetOut(2);
    EXPECT_EQ(dst.GetGain(), 111);
    EXPECT_EQ(dst.GetOn(), 0);
    EXPECT_EQ(dst.GetRoute(), 0x5);
    EXPECT_EQ(dst.GetLimRelease(), 3);
    EXPECT_EQ(dst.GetHighPass().GetFreqIndex(), 60);
    EXPECT_EQ(dst.GetBand(2).GetFreqIndex(), 100);
    EXPECT_EQ(dst.GetBand(2).GetGainCode(), src.GetBand(2).GetGainCode());
    EXPECT_EQ(dst.GetBand(2).GetResponse(), src.GetBand(2).GetResponse());
    // The copy carries every setting checked above but keeps the destination's own name.
    EXPECT_EQ(dst.GetName(), "Keep");
    EXPECT_EQ(m_Dlg->m_nCurOut, 1);
    EXPECT_EQ(live.GetOut(1).GetGain(), shownGain);
    // Only the destination's record is queued; output index 2 is read back as channel 6 because
    // outputs start at channel 4.
    ASSERT_EQ(m_Dlg->GetCommand().GetQueueSize(), 1u);
    Drain();

    auto line = Release();
    EXPECT_EQ(line->Ask(simtest::ReadLive(1, 0, 6))->payload,
              PayloadOf(live.BuildStoreOutputChannel(2, 0)));
}

// The sim answering at the pace of a 9600 baud line: a bank of 360 records still needs one
// pacing tick per frame (plus the name frames), never a tick more while a reply is on its way.
TEST_F(ProgramsAgainstSimTest, RecallAllAtLineSpeedTakesOneTickPerFrame) {
    // With the simulator at line speed, the bound of 361 ticks allows the 360 reads plus one more
    // tick.
    Start({"--baud"});
    Choose({CProgramDlg::RecallAllFromDevice, 0, QString(), false});
    m_Dlg->OnProgram();
    QElapsedTimer clock;
    clock.start();
    const int ticks = Drain();
    const auto elapsed = clock.elapsed();
    // Tick count and reply time are recorded as test properties so runs on different machines can
    // be compared.
    RecordProperty("ticks", ticks);
    RecordProperty("reply_ms", static_cast<int>(elapsed));
    std::cout << "360 frames: " << ticks << " ticks, " << elapsed
              << " ms of replies (paced: " << ticks * CVexoDlg::kSenderPeriodMs << " ms)\n";
    EXPECT_LE(ticks, 361);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Messages.contains("Successful"); }, 2000));
}

// The real timers drive a store to a slot: timer 2 paces every frame out, the bar follows.
TEST_F(ProgramsAgainstSimTest, StoreRunsOnTheRealPacingTimer) {
    Start();
    Choose({CProgramDlg::StoreToDevice, 0, QStringLiteral("Tmr"), true});
    m_Dlg->OnProgram();
    // Starting the sender timer hands pacing to the real period instead of Drain. The bounds allow
    // 13 frames at 200 ms, 2600 ms, plus 3000 ms of margin, and then 12 read-back frames the same
    // way.
    m_Dlg->SetTimer(CVexoDlg::kTimerSender, CVexoDlg::kSenderPeriodMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Messages.contains("Successful"); }, 13 * 200 + 3000));
    // The read-back of the slot follows on the same timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Dlg->GetCommand().IsQueueEmpty(); }, 12 * 200 + 3000));
    EXPECT_EQ(m_Dlg->GetStatus(), "Verified: processor matches the sent program");
    // The timer is stopped before Release so it does not send on a port being closed.
    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    auto line = Release();
    // Row 0 is slot 1.
    EXPECT_EQ(line->Ask(simtest::ReadName(1, 1))->payload, simtest::NameBytes("Tmr", 12));
}

} // namespace
