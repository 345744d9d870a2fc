// File > Open through the framed window against dspsim: while connected the file's program
// is sent and read back, and the status bar and undo say what is true.
#include "QtTestApp.h"
#include "WindowPacing.h"
#include "sim/SimClient.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "dialogs/CConnectionDlg.h"
#include "model/DeviceIds.h"
#include "model/ProgramFile.h"
#include "model/ValueScales.h"
#include "platform/CUiPlatform.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace opensendtest {

constexpr int kBoundMs = 30000;
constexpr int kChannels = 12;
constexpr int kSpareByte = 11; // an input record's byte the processor keeps to itself
constexpr int kFreqField = 0; // offsets from a band's first field
constexpr int kGainField = 4;
const char* const kVerified = "Verified: processor matches the sent program";

class OpenSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        CUiPlatform::SetOpenFileHandler([this](QWidget*, const QString&, const QString&) {
            return QString::fromStdString(m_File.string());
        });
        m_File = m_Dir.Path() / "minus2.dia";
        m_pFrame = std::make_unique<CConsoleFrame>();
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
    }
    void TearDown() override {
        m_pFrame.reset();
        m_Sim.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetOpenFileHandler({});
    }
    CVexoDlg& Dlg() const { return m_pFrame->GetDlg(); }
    CFilter& Band1() const { return Dlg().GetData().GetOut(0).GetBand(0); }
    QString VerifyField() const {
        const QLabel& field = m_pFrame->GetField(CConsoleFrame::Field::Verify);
        return field.isVisible() ? field.text() : QString();
    }
    QAction& Act(CVexoDlg::Act a) const { return *Dlg().GetAction(a); }

    // Connected Device->PC on the real timers, the opening read done.
    void Connect() {
        ASSERT_TRUE(simtest::StartSim(m_Dir, {"--ids", "1"}, m_Sim, m_strPort));
        ASSERT_TRUE(Dlg().ConnectTo(m_strPort, CConnectionDlg::DirectionDeviceToPc));
        ASSERT_TRUE(PumpUntil([&] { return Dlg().GetStatusFields().link == "connected" &&
                                           Dlg().m_bTransfer == 0; },
                              kBoundMs));
    }
    // A field of output 1's band 1 typed in, as the operator does on its equaliser page.
    void TypeBand1(int field, const char* text) {
        if (Dlg().m_bOutputPage == 0)
            QTest::mouseClick(Dlg().GetDlgItem(ctl::kOutput1), Qt::LeftButton);
        if (Dlg().m_bEqPage == 0)
            QTest::mouseClick(Dlg().GetDlgItem(ctl::kPageButton), Qt::LeftButton);
        auto& edit = *Dlg().GetDlgItemAs<CNumEdit>(ctl::kBandFieldBase + field);
        ASSERT_TRUE(edit.isEnabled()) << "field " << field;
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromLatin1(text));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The band on at 1 kHz (an off band has no gain to type), then its gain.
    void TypeBand1Gain(const char* dB) {
        TypeBand1(kFreqField, "1000");
        TypeBand1(kGainField, dB);
    }
    // A program file like the live program but with band 1 of output 1 at -2 dB.
    std::unique_ptr<CAudio_Data> SaveMinus2() {
        auto file = std::make_unique<CAudio_Data>();
        file->CopyFrom(Dlg().GetData());
        file->SetName("Minus2");
        file->GetOut(0).GetBand(0).SetGainIndex(GainCode(-2.0));
        EXPECT_TRUE(::SaveProgramFile(m_File, *file));
        return file;
    }
    // The processor's running settings, channel by channel, against the program.
    void ExpectProcessorHolds(CAudio_Data& program) {
        simtest::Line line(m_strPort);
        ASSERT_TRUE(line.IsOpen());
        for (int ch = 0; ch < kChannels; ++ch) {
            const Frame record = ch < 4 ? program.BuildStoreInputChannel(ch, 0)
                                        : program.BuildStoreOutputChannel(ch - 4, 0);
            const auto reply = line.Ask(simtest::ReadLive(1, 0, static_cast<std::uint8_t>(ch)));
            ASSERT_TRUE(reply) << "channel " << ch;
            simtest::Bytes expected(record.begin() + 7, record.end() - 2);
            simtest::Bytes got = reply->payload;
            if (ch < 4)
                expected.at(kSpareByte) = got.at(kSpareByte) = 0;
            EXPECT_EQ(got, expected) << "channel " << ch;
        }
    }

    simtest::TempDir m_Dir;
    std::unique_ptr<simtest::SimProcess> m_Sim;
    std::string m_strPort;
    std::filesystem::path m_File;
    std::unique_ptr<CConsoleFrame> m_pFrame;
    QStringList m_Messages;
};

// Connected at +5 dB, Ctrl+O opens a file at -2 dB: the menu says it sends, the processor gets
// the file's program and is read back, and the load is one undo step. Later changes mark the
// verdict as older than they are; the end of the connection takes it away.
TEST_F(OpenSendTest, CtrlOWhileConnectedSendsVerifiesAndIsOneUndoStep) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    TypeBand1Gain("5");
    ASSERT_EQ(Band1().GetGainCode(), GainCode(5.0));
    const auto file = SaveMinus2();
    EXPECT_EQ(Act(CVexoDlg::Act::OpenProgram).text(), QStringLiteral("&Open Program and Send..."));
    const int steps = Dlg().GetUndoGroup().activeStack()->count();

    QTest::keyClick(m_pFrame.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Band1().GetGainCode(), GainCode(-2.0));
    ASSERT_TRUE(PumpUntil([&] { return VerifyField() == QLatin1String(kVerified); }, kBoundMs))
        << VerifyField().toStdString() << " / " << m_Messages.join("; ").toStdString();
    EXPECT_EQ(Dlg().GetUndoGroup().activeStack()->count(), steps + 1);
    EXPECT_EQ(Act(CVexoDlg::Act::Undo).text(), QStringLiteral("Undo load minus2.dia"));
    EXPECT_EQ(Dlg().m_strProgramName, "Minus2");

    // A later edit: the verdict is no longer about this program, and says so.
    TypeBand1Gain("3");
    EXPECT_EQ(VerifyField(), QStringLiteral("Verified before the last change"));
    EXPECT_NE(m_pFrame->GetNews().text(), QLatin1String(kVerified));
    QTest::keyClick(&Dlg(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Band1().GetGainCode(), GainCode(-2.0));
    EXPECT_EQ(VerifyField(), QStringLiteral("Verified before the last 2 changes"));
    ASSERT_TRUE(PumpUntil([&] { return Dlg().GetCommand().IsQueueEmpty(); }, kBoundMs));

    Act(CVexoDlg::Act::Connection).trigger(); // disconnects
    ASSERT_EQ(Dlg().m_bConnected, 0);
    EXPECT_EQ(VerifyField(), QString()) << "a verdict holds for its connection only";
    ExpectProcessorHolds(*file);
}

// Not connected, the file is only loaded: nothing to send, nothing verified, one undo step, and
// the next edit is a step of its own.
TEST_F(OpenSendTest, CtrlOWithoutAConnectionLoadsTheFileAsOneStep) {
    SaveMinus2();
    EXPECT_EQ(Act(CVexoDlg::Act::OpenProgram).text(), QStringLiteral("&Open Program..."));
    QTest::keyClick(m_pFrame.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Band1().GetGainCode(), GainCode(-2.0));
    EXPECT_EQ(Act(CVexoDlg::Act::Undo).text(), QStringLiteral("Undo load minus2.dia"));
    EXPECT_EQ(VerifyField(), QString());
    EXPECT_FALSE(Dlg().GetCommand().IsOpen());
    const int before = Dlg().GetUndoGroup().activeStack()->index();
    TypeBand1Gain("4");
    ASSERT_EQ(Band1().GetGainCode(), GainCode(4.0));
    // The edits undone, the file's values stay; the load undone, the values before it.
    while (Dlg().GetUndoGroup().activeStack()->index() > before)
        QTest::keyClick(&Dlg(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Act(CVexoDlg::Act::Undo).text(), QStringLiteral("Undo load minus2.dia"));
    EXPECT_EQ(Band1().GetGainCode(), GainCode(-2.0));
    QTest::keyClick(&Dlg(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Band1().GetGainCode(), kGainCodeZeroDb);
    EXPECT_TRUE(m_Messages.isEmpty()) << m_Messages.join("; ").toStdString();
}

} // namespace opensendtest
