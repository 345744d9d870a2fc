// Device > "Send this program to several processors..." against dspsim holding units 3, 5 and
// 7 on a pty: the window's real connection, then the run with the window's pacing while the
// event loop goes on.
#include "QtTestApp.h"

#include "app/CVexoDlg.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CFleetSendDlg.h"
#include "journal/CJournal.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"
#include "sim/SimClient.h"
#include "sim/FreshUnits.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace {

constexpr int kBoundMs = 100000;

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FleetSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_oldState = old;
        ::setenv("XDG_STATE_HOME", (m_dir.Path() / "state").c_str(), 1);
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        CUiPlatform::SetModalHandler([this](QDialog&) {
            ++m_nModals;
            return int(CDlgDialog::IDCANCEL);
        });
    }
    void TearDown() override {
        m_Dlg.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        g_CurrentDeviceId = 1;
        g_DeviceIdTable = m_IdTable;
        if (m_oldState)
            ::setenv("XDG_STATE_HOME", m_oldState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // Units 3, 5, 7 fresh in a state file (its bytes returned), the window connected to 3 with
    // its program read (at the fast pacing unless told), then one output gain changed.
    std::string Start(std::vector<std::string> more = {}, bool fast = true) {
        const auto state = m_dir.Path() / "units.bin";
        simtest::SaveFreshUnits(state, {3, 5, 7});
        std::vector<std::string> args = {"--ids", "3,5,7", "--state", state.string()};
        args.insert(args.end(), more.begin(), more.end());
        m_sim = std::make_unique<simtest::SimProcess>(args, m_dir.Path() / "registry",
                                                      m_dir.Path() / "err.txt");
        const auto path = m_sim->DevicePath();
        EXPECT_TRUE(path) << simtest::ReadText(m_dir.Path() / "err.txt");
        m_Dlg = std::make_unique<CVexoDlg>();
        m_Dlg->GetAction(CVexoDlg::Act::FastPacing)->setChecked(fast);
        g_CurrentDeviceId = 3;
        EXPECT_TRUE(m_Dlg->ConnectTo(path.value_or(""), CConnectionDlg::DirectionDeviceToPc));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_Dlg->GetCommand().IsQueueEmpty() && m_Dlg->GetCommand().IsReady(); },
            kBoundMs));
        m_Dlg->GetData().GetOut(0).SetGain(130);
        return FileBytes(state);
    }

    // Sends to 3, 5 and 7 from the window, as an installer would; the table's rows as
    // "id|state|reason" once the run has ended.
    std::vector<std::string> SendToAll(bool keepGoing) {
        m_Dlg->GetAction(CVexoDlg::Act::FleetSend)->trigger();
        CFleetSendDlg* w = m_Dlg->GetFleetSendWindow();
        EXPECT_NE(w, nullptr);
        if (w == nullptr)
            return {};
        EXPECT_TRUE(w->isVisible());
        // The units the last search found are ticked; without one they are typed.
        if (w->GetIdList().count() == 0)
            w->GetTyped().setText(QStringLiteral("7, 3,5"));
        for (int row = 0; row < w->GetIdList().count(); ++row)
            w->GetIdList().item(row)->setCheckState(Qt::Checked);
        w->GetKeepGoing().setChecked(keepGoing);
        QTest::mouseClick(&w->GetSend(), Qt::LeftButton);
        EXPECT_FALSE(w->GetSend().isEnabled()) << "Send waits while the run goes";
        // The line and the device ID are the run's until it ends.
        m_Messages.clear();
        m_Dlg->GetAction(CVexoDlg::Act::Connection)->trigger();
        EXPECT_EQ(m_Messages.size(), 1) << "the connection dialog waits for the run";
        EXPECT_EQ(m_nModals, 0);
        EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->GetSend().isEnabled(); }, kBoundMs));
        std::vector<std::string> rows;
        const QTableWidget& t = w->GetTable();
        for (int r = 0; r < t.rowCount(); ++r)
            rows.push_back((t.item(r, 0)->text() + '|' + t.item(r, 1)->text() + '|' +
                            t.item(r, 2)->text())
                               .toStdString());
        return rows;
    }
    // The simulator's memory as it writes it when stopped.
    std::string StoppedState() {
        EXPECT_EQ(m_sim->Stop(), 0);
        return FileBytes(m_dir.Path() / "units.bin");
    }
    std::vector<std::string> JournalLines() const {
        std::vector<std::string> lines;
        for (const JournalEntry& e : CJournal().ReadAll())
            if (e.action == "write")
                lines.push_back(std::to_string(e.id) + ':' + e.result);
        return lines;
    }

    simtest::TempDir m_dir;
    std::optional<std::string> m_oldState;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
    int m_nModals = 0;
    const std::array<std::uint16_t, kDeviceIdCount> m_IdTable = g_DeviceIdTable;
};

// Unit 5 stores output 1's gain one off on the first two writes: the send and its second try.
TEST_F(FleetSendTest, AFailedUnitPutsEveryUnitBackUnlessKeepGoing) {
    struct Case {
        bool keepGoing;
        std::vector<std::string> rows;
        std::vector<std::string> journal; // each send as "id:result", put-backs included
    };
    const std::string why = "differs after a second send: Output 1 Gain";
    for (const Case& c :
         {Case{false,
               {"3|put back|", "5|put back|" + why, "7|unchanged|"},
               {"3:", "5:failed", "5:failed", "5:", "3:"}},
          Case{true,
               {"3|changed|", "5|failed|" + why, "7|changed|"},
               {"3:", "5:failed", "5:failed", "7:"}}}) {
        SCOPED_TRACE(c.keepGoing ? "keep going" : "roll back");
        const std::string before = Start({"--alter-write", "4:9:2@5"});
        const std::size_t journalBefore = JournalLines().size();
        std::vector<std::string> rows = SendToAll(c.keepGoing);
        ASSERT_EQ(rows.size(), 3U);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].substr(0, c.rows[i].size()), c.rows[i]) << rows[i];
        const std::vector<std::string> journal = JournalLines();
        EXPECT_EQ(std::vector<std::string>(journal.begin() + static_cast<long>(journalBefore),
                                           journal.end()),
                  c.journal);
        EXPECT_EQ(g_CurrentDeviceId, 3) << "the window keeps the device it spoke to";
        const std::string after = StoppedState();
        if (c.keepGoing) {
            EXPECT_NE(after, before);
        } else {
            EXPECT_TRUE(after == before) << "every unit holds what it held before";
        }
        m_Dlg.reset();
    }
}

// At the standard pacing: one frame every 200 ms, as the pacing timer sends them.
TEST_F(FleetSendTest, EveryUnitTakesTheProgram) {
    const std::string before = Start({}, false);
    g_DeviceIdTable.fill(0);
    for (const std::uint16_t id : {3, 5, 7})
        g_DeviceIdTable.at(id - 1U) = id;
    const std::vector<std::string> rows = SendToAll(false);
    EXPECT_EQ(rows, (std::vector<std::string>{"3|changed|", "5|changed|", "7|changed|"}));
    EXPECT_NE(m_Dlg->GetFleetSendWindow()->GetSummary().text().toStdString().find("Every unit"),
              std::string::npos);
    const std::vector<std::string> journal = JournalLines();
    ASSERT_GE(journal.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
              (std::vector<std::string>{"3:", "5:", "7:"}));
    EXPECT_NE(StoppedState(), before);
}

// The run is the worker thread's: read from the window's thread while it goes, the window's
// device ID and the process's signal handlers stay as they were, and each transfer's progress
// and a journal that cannot be written reach the dialog.
TEST_F(FleetSendTest, TheRunLeavesTheWindowsDeviceAndSignalsAloneAndShowsItsProgress) {
    const std::filesystem::path journal = CJournal::DefaultFolder() / "journal.jsonl";
    std::filesystem::create_directories(journal.parent_path());
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    Start();
    const auto handlers = [] {
        struct sigaction in {}, term {};
        ::sigaction(SIGINT, nullptr, &in);
        ::sigaction(SIGTERM, nullptr, &term);
        return std::make_pair(in.sa_handler, term.sa_handler);
    };
    const auto before = handlers();
    const std::uint8_t id = g_CurrentDeviceId;
    m_Dlg->GetAction(CVexoDlg::Act::FleetSend)->trigger();
    CFleetSendDlg* w = m_Dlg->GetFleetSendWindow();
    ASSERT_NE(w, nullptr);
    w->GetTyped().setText(QStringLiteral("3,5,7"));
    QTest::mouseClick(&w->GetSend(), Qt::LeftButton);
    int samples = 0;
    std::set<std::string> labels;
    int highest = 0;
    while (!w->GetSend().isEnabled()) {
        ASSERT_EQ(g_CurrentDeviceId, id) << "sample " << samples;
        ASSERT_EQ(handlers(), before) << "sample " << samples;
        ++samples;
        const QString format = w->GetProgress().format();
        labels.insert(format.left(format.indexOf(QLatin1Char(':'))).toStdString());
        highest = std::max(highest, w->GetProgress().value());
        QTest::qWait(2);
    }
    EXPECT_GT(samples, 10) << "the run went by unsampled";
    EXPECT_EQ(g_CurrentDeviceId, id);
    EXPECT_EQ(handlers(), before);
    for (const char* unit : {"send device 3", "send device 5", "send device 7"})
        EXPECT_TRUE(labels.count(unit)) << unit;
    EXPECT_GT(highest, 1);
    EXPECT_FALSE(w->GetWarnings().isHidden());
    EXPECT_NE(w->GetWarnings().text().toStdString().find("not recorded in the journal"),
              std::string::npos)
        << w->GetWarnings().text().toStdString();
}

} // namespace
