// The journal of a session of edits in the window against dspsim: one line per change sent,
// with the value before and after it.
#include "EditDlgFixture.h"

#include "dialogs/CConnectionDlg.h"
#include "journal/CJournal.h"
#include "model/DeviceIds.h"
#include "sim/SimClient.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>

using edittest::EditDlg;

namespace {

constexpr int kBoundMs = 60000;

// Control ID of band k's frequency spin: one past band k's first field, so k = 2 (band 3) is
// kBandFieldBase + 2 × kBandFieldStride + 1.
int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}

class JournalSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // Every journal entry checked below must carry device ID 1.
        g_CurrentDeviceId = 1;
        // The old XDG_STATE_HOME is kept so TearDown can put it back; meanwhile it points into the
        // temp dir.
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_oldState = old;
        ::setenv("XDG_STATE_HOME", (m_dir.Path() / "state").c_str(), 1);
        // A failed start ends SetUp before m_Dlg exists, which is why TearDown checks it.
        ASSERT_TRUE(simtest::StartSim(m_dir, {}, m_sim, m_strPath));
        m_Dlg = std::make_unique<EditDlg>();
    }
    void TearDown() override {
        if (m_Dlg)
            m_Dlg->GetCommand().ClosePort();
        if (m_oldState)
            ::setenv("XDG_STATE_HOME", m_oldState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    // True once the command queue is empty and the command is ready; false if kBoundMs passes
    // first.
    bool Drained() {
        CCommand& cmd = m_Dlg->GetCommand();
        return QTest::qWaitFor([&] { return cmd.IsQueueEmpty() && cmd.IsReady(); }, kBoundMs);
    }

    edittest::BoxRecorder m_Boxes;
    simtest::TempDir m_dir;
    std::optional<std::string> m_oldState;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    // Declared last, so it is destroyed before the simulator and the temp dir.
    std::unique_ptr<EditDlg> m_Dlg;
};

// The real connection and the real pacing timer carry the edits.
TEST_F(JournalSimTest, EachSentEditIsOneLineWithItsOldAndNewValue) {
    EditDlg& dlg = *m_Dlg;
    dlg.ChooseOutput(0);
    dlg.UseRealControls();
    // Connecting PC to device sends the program, so the journal's first entry is a "write" naming
    // "Hall".
    dlg.m_strProgramName = "Hall";
    ASSERT_TRUE(dlg.ConnectTo(m_strPath, CConnectionDlg::DirectionPcToDevice));
    // Verification must end before the queue is drained, or later edits mix with the send.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsVerifying(); }, kBoundMs));
    ASSERT_TRUE(Drained());

    // What each edit sends, as "channel|setting|old|new"; empty: nothing changes, no line.
    struct Edit {
        std::function<void()> make;
        std::string line;
    };
    // Setting gain to 150 a second time and toggling the EQ page change no value, so they add no
    // line.
    const std::vector<Edit> edits{
        {[&] { dlg.SpinTo(ctl::kGainSpin, 150); }, "Output 1|Gain|0.0 dB|3.0 dB"},
        {[&] { dlg.SpinTo(ctl::kDelaySpin, 48); }, "Output 1|Delay|0.000 ms|1.008 ms"},
        {[&] { dlg.OnCommand(ctl::kMuteOutFirst + 1, 0); }, "Output 2|On|on|muted"},
        {[&] { dlg.SpinTo(ctl::kGainSpin, 150); }, ""},
        {[&] { dlg.Change([&] { dlg.ToggleEqPage(); }); }, ""},
        {[&] { dlg.SpinTo(FreqSpin(2), 100); }, "Output 1|Band 3 frequency|OFF|354.0 Hz"},
        {[&] { dlg.SpinTo(FreqSpin(2), 101); }, "Output 1|Band 3 frequency|354.0 Hz|364.0 Hz"},
    };
    // Counted after the connection, so the asserted 1 is the write alone.
    const std::size_t before = CJournal().ReadAll().size();
    std::vector<std::string> expected;
    for (const Edit& e : edits) {
        e.make();
        if (!e.line.empty())
            expected.push_back(e.line);
    }
    ASSERT_TRUE(Drained());

    const std::vector<JournalEntry> all = CJournal().ReadAll();
    ASSERT_EQ(before, 1U);
    EXPECT_EQ(all.front().action, "write");
    EXPECT_EQ(all.front().program, "Hall");
    std::vector<std::string> got;
    // Past the write, each entry is an edit on this port for device 1.
    for (auto it = all.begin() + 1; it != all.end(); ++it) {
        EXPECT_EQ(it->action, "edit");
        EXPECT_EQ(it->port, m_strPath);
        EXPECT_EQ(it->id, 1);
        got.push_back(it->channel + '|' + it->setting + '|' + it->oldValue + '|' + it->newValue);
    }
    EXPECT_EQ(got, expected);

    // Device > Journal... shows the same, newest last.
    dlg.GetAction(CVexoDlg::Act::Journal)->trigger();
    ASSERT_NE(dlg.GetJournalWindow(), nullptr);
    EXPECT_TRUE(dlg.GetJournalWindow()->isVisible());
    // SkipEmptyParts keeps a trailing newline from adding a row, so the row count matches the
    // entry count.
    const QStringList shown = dlg.GetJournalWindow()->GetText().toPlainText().split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(all.size()));
    EXPECT_TRUE(shown.last().endsWith(
        QStringLiteral("Output 1 Band 3 frequency: 354.0 Hz -> 364.0 Hz")))
        << shown.last().toStdString();
}

} // namespace
