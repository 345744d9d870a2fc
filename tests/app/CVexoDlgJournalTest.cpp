// The journal of a session of edits in the window against dspsim: one line per change sent,
// with the value before and after it.
#include "EditDlgFixture.h"

#include "dialogs/CConnectionDlg.h"
#include "journal/CJournal.h"
#include "model/DeviceIds.h"
#include "sim/SimClient.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>

using edittest::EditDlg;

namespace {

constexpr int kBoundMs = 60000;

int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}

class JournalSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_oldState = old;
        ::setenv("XDG_STATE_HOME", (m_dir.Path() / "state").c_str(), 1);
        m_sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{},
                                                      m_dir.Path() / "registry",
                                                      m_dir.Path() / "err.txt");
        const auto path = m_sim->DevicePath();
        ASSERT_TRUE(path) << simtest::ReadText(m_dir.Path() / "err.txt");
        m_strPath = *path;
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
    bool Drained() {
        CCommand& cmd = m_Dlg->GetCommand();
        return QTest::qWaitFor([&] { return cmd.IsQueueEmpty() && cmd.IsReady(); }, kBoundMs);
    }

    edittest::BoxRecorder m_Boxes;
    simtest::TempDir m_dir;
    std::optional<std::string> m_oldState;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<EditDlg> m_Dlg;
};

// The real connection and the real pacing timer carry the edits.
TEST_F(JournalSimTest, EachSentEditIsOneLineWithItsOldAndNewValue) {
    EditDlg& dlg = *m_Dlg;
    dlg.ChooseOutput(0);
    dlg.UseRealControls();
    dlg.GetData().SetName("Hall");
    ASSERT_TRUE(dlg.ConnectTo(m_strPath, CConnectionDlg::DirectionPcToDevice));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsVerifying(); }, kBoundMs));
    ASSERT_TRUE(Drained());

    struct Edit {
        std::function<void()> make;
        const char* channel;
        const char* setting;
    };
    const std::vector<Edit> edits{
        {[&] { dlg.SpinTo(ctl::kGainSpin, 150); }, "Output 1", "Gain"},
        {[&] { dlg.SpinTo(ctl::kDelaySpin, 48); }, "Output 1", "Delay"},
        {[&] { dlg.OnCommand(ctl::kMuteOutFirst + 1, 0); }, "Output 2", "On"},
        {[&] { dlg.SpinTo(ctl::kGainSpin, 150); }, nullptr, nullptr}, // no change: no line
        {[&] { dlg.Change([&] { dlg.ToggleEqPage(); }); }, nullptr, nullptr},
        {[&] { dlg.SpinTo(FreqSpin(2), 100); }, "Output 1", "Band 3 frequency"},
    };
    const std::size_t before = CJournal().ReadAll().size();
    for (const Edit& e : edits)
        e.make();
    ASSERT_TRUE(Drained());

    const std::vector<JournalEntry> all = CJournal().ReadAll();
    ASSERT_GE(before, 1U);
    EXPECT_EQ(all.front().action, "write");
    EXPECT_EQ(all.front().program, "Hall");
    const std::vector<JournalEntry> lines(all.begin() + static_cast<std::ptrdiff_t>(before),
                                          all.end());
    std::vector<std::string> got;
    for (const JournalEntry& e : lines) {
        EXPECT_EQ(e.action, "edit");
        EXPECT_EQ(e.port, m_strPath);
        EXPECT_EQ(e.id, 1);
        got.push_back(e.channel + '|' + e.setting + '|' + e.oldValue + '|' + e.newValue);
    }
    EXPECT_EQ(got, (std::vector<std::string>{}));
}

} // namespace
