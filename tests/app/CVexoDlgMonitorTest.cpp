// The traffic monitor and the line-health news, on the real window against dspsim.
#include "QtTestApp.h"
#include "WindowPacing.h"
#include "sim/SimClient.h"

#include "app/CVexoDlg.h"
#include "comm/CTrafficLog.h"
#include "dialogs/CTrafficModel.h"
#include "dialogs/CTrafficMonitor.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>


namespace {

class VexoDlgMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // Every device ID is cleared for each test. TearDown refills index i with i+1.
        g_DeviceIdTable.fill(0);
        g_CurrentDeviceId = 1;
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
    }
    void TearDown() override {
        // The window is destroyed before the handlers are cleared, so any box shown during
        // teardown still lands in m_Messages.
        m_Dlg.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetSaveFileHandler({});
        for (int i = 0; i < kDeviceIdCount; ++i)
            g_DeviceIdTable[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
    }
    // Asserts inside, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop on failure.
    void Start(std::vector<std::string> args) {
        ASSERT_TRUE(simtest::StartSim(m_Dir, args, m_Sim, m_strPort));
        m_Dlg = std::make_unique<CVexoDlg>();
        m_Dlg->show();
    }
    // The window's own pacing by hand, each tick followed by the wait for its reply.
    void DrivePacing() {
        CCommand& cmd = m_Dlg->GetCommand();
        // Stops when the queue is empty, when the link drops, or after 500 ticks. Each tick waits
        // up to kReplyWaitMs for the command to be ready again.
        for (int ticks = 0; m_Dlg->m_bConnected != 0 && !cmd.IsQueueEmpty() && ticks < 500; ++ticks) {
            m_Dlg->OnTimer(CVexoDlg::kTimerSender);
            PumpUntil([&] { return cmd.IsReady() || m_Dlg->m_bConnected == 0; }, kReplyWaitMs);
        }
    }
    CTrafficMonitor& Monitor() { return *m_Dlg->GetTrafficMonitor(); }
    QString Cell(int row, int column) {
        auto& model = Monitor().GetModel();
        return model.data(model.index(row, column)).toString();
    }
    // Row texts of the given column for rows going the given way.
    QStringList Column(int column, const QString& direction) {
        QStringList texts;
        for (int row = 0; row < Monitor().GetModel().rowCount(); ++row)
            if (Cell(row, CTrafficModel::Direction) == direction)
                texts << Cell(row, column);
        return texts;
    }
    void Shoot(const QString& name) {
        // Screenshots go to DSP_SHOT_DIR if it is set, otherwise to the build directory.
        const QString dir = qEnvironmentVariable("DSP_SHOT_DIR", QStringLiteral(DSP_BINARY_DIR));
        Monitor().grab().save(dir + QLatin1Char('/') + name);
    }

    simtest::TempDir m_Dir;
    std::unique_ptr<simtest::SimProcess> m_Sim;
    std::string m_strPort;
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
};

TEST_F(VexoDlgMonitorTest, CtrlTOpensAMonitorThatListsTheConnectionAndStopsWhenClosed) {
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "1"}));
    QAction* menuItem = m_Dlg->GetAction(CVexoDlg::Act::Monitor);
    ASSERT_NE(menuItem, nullptr);
    EXPECT_EQ(menuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // No monitor exists until it is first asked for.
    EXPECT_EQ(m_Dlg->GetTrafficMonitor(), nullptr);
    m_Dlg->activateWindow();
    // The key click reaches the shortcut only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_Dlg.get()));
    QTest::keyClick(m_Dlg.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(m_Dlg->GetTrafficMonitor(), nullptr);
    EXPECT_TRUE(Monitor().isVisible());
    EXPECT_FALSE(Monitor().isModal());
    EXPECT_TRUE(Monitor().IsRecording());

    ASSERT_TRUE(m_Dlg->ConnectTo(m_strPort, 1));
    // Both timers are stopped, so only DrivePacing sends and no meter traffic adds rows.
    m_Dlg->KillTimer(CVexoDlg::kTimerMeters);
    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    DrivePacing();
    Monitor().Refresh();

    // The 44 requests are 31 slot names from slot 30 down to 0 at positions 0–30, the interface
    // names at 31, then 12 live reads ending with OUTPUT 8.
    const QStringList sent = Column(CTrafficModel::Meaning, QStringLiteral("PC > DSP"));
    ASSERT_EQ(sent.size(), 44) << "43 tracked requests and the interface names";
    EXPECT_EQ(sent.first(), QStringLiteral("read name, slot 30"));
    EXPECT_EQ(sent[30], QStringLiteral("read name, slot 0"));
    EXPECT_EQ(sent[31], QStringLiteral("read interface names"));
    EXPECT_EQ(sent[34], QStringLiteral("read live INPUT C"));
    EXPECT_EQ(sent.last(), QStringLiteral("read live OUTPUT 8"));
    const QStringList received = Column(CTrafficModel::Meaning, QStringLiteral("DSP > PC"));
    ASSERT_EQ(received.size(), 44);
    EXPECT_EQ(received.first(), QStringLiteral("name, slot 30 \"Program\""));
    EXPECT_EQ(received.last(), QStringLiteral("live record OUTPUT 8"));
    // The header columns of the last request: 'Q' to device 1, channel 11, six payload bytes.
    const int last = 86;
    EXPECT_EQ(Cell(last, CTrafficModel::Code), QStringLiteral("Q 51"));
    EXPECT_EQ(Cell(last, CTrafficModel::Device), QStringLiteral("1"));
    EXPECT_EQ(Cell(last, CTrafficModel::Channel), QStringLiteral("11"));
    EXPECT_EQ(Cell(last, CTrafficModel::Length), QStringLiteral("6"));
    EXPECT_EQ(Cell(last, CTrafficModel::Data), QStringLiteral("00 00 00 00 00 00"));

    // The capture goes to the chosen file, one line per row.
    const auto file = m_Dir.Path() / "capture.txt";
    CUiPlatform::SetSaveFileHandler([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(file.string());
    });
    ASSERT_TRUE(Monitor().OnSaveCapture());
    const std::string saved = simtest::ReadText(file);
    EXPECT_EQ(saved, Monitor().GetLog().CaptureText());
    // 88 rows give 88 lines.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 88);

    // Closing stops recording and detaches the tap, so a later meter request adds no rows.
    Monitor().close();
    EXPECT_FALSE(Monitor().IsRecording());
    EXPECT_EQ(m_Dlg->GetCommand().GetTrafficTap(), nullptr);
    const std::uint64_t recorded = Monitor().GetLog().End();
    m_Dlg->GetCommand().QueueFrame(m_Dlg->GetData().BuildMeterRequest());
    DrivePacing();
    EXPECT_EQ(Monitor().GetLog().End(), recorded);

    // Opened again from the View menu, it records again.
    menuItem->trigger();
    EXPECT_TRUE(Monitor().IsRecording());
    m_Dlg->GetCommand().QueueFrame(m_Dlg->GetData().BuildMeterRequest());
    DrivePacing();
    // Reopened, one meter request and its reply add exactly two rows.
    EXPECT_EQ(Monitor().GetLog().End(), recorded + 2);
}

// A tool window: it opens beside the console, later where it was left; Close, Esc and Ctrl+W
// close it; meter traffic can be hidden and the rows searched by device ID or code.
TEST_F(VexoDlgMonitorTest, BehavesLikeAToolWindowWithFilterAndSearch) {
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "1"}));
    m_Dlg->OnMonitorButton();
    CTrafficMonitor& monitor = Monitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
    EXPECT_EQ(monitor.pos(),
              CTrafficMonitor::PlaceBeside(m_Dlg->frameGeometry(), monitor.frameGeometry().size(),
                                           m_Dlg->screen()->availableGeometry()))
        << "beside the console, not over its graph";

    ASSERT_TRUE(m_Dlg->ConnectTo(m_strPort, 1));
    m_Dlg->KillTimer(CVexoDlg::kTimerMeters);
    m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    DrivePacing();
    // Three meter requests and their three replies make the six rows that hiding meters removes;
    // their code begins with 'W'.
    for (int i = 0; i < 3; ++i)
        m_Dlg->GetCommand().QueueFrame(m_Dlg->GetData().BuildMeterRequest());
    DrivePacing();
    monitor.Refresh();
    const QAbstractItemModel& shown = *monitor.GetView().model();
    const int all = monitor.GetModel().rowCount();
    ASSERT_EQ(shown.rowCount(), all);
    const auto shownCodes = [&] {
        std::set<QChar> codes;
        for (int row = 0; row < shown.rowCount(); ++row)
            codes.insert(shown.data(shown.index(row, CTrafficModel::Code)).toString().front());
        return codes;
    };
    EXPECT_TRUE(shownCodes().count(QChar('W')));

    monitor.findChild<QCheckBox*>(QStringLiteral("hideMeters"))->click();
    EXPECT_EQ(shown.rowCount(), all - 6) << "three requests and their replies";
    EXPECT_FALSE(shownCodes().count(QChar('W')));

    auto* search = monitor.findChild<QLineEdit*>(QStringLiteral("searchTraffic"));
    ASSERT_NE(search, nullptr);
    // A code: the rows of that code, told from the raw table.
    int reads = 0;
    for (int row = 0; row < all; ++row)
        reads += Cell(row, CTrafficModel::Code).startsWith(QLatin1Char('Q')) ? 1 : 0;
    ASSERT_GT(reads, 0);
    struct Case {
        const char* text;
        int rows;
    };
    // "1" matches every visible row because all traffic is to device 1. "5" matches nothing even
    // though reads show "Q 51", so the search does not match inside that text. The meter filter
    // stays on throughout.
    for (const Case& c : {Case{"Q", reads}, Case{"1", all - 6}, Case{"5", 0}}) {
        search->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shown.rowCount(), c.rows) << c.text;
    }
    search->clear();
    EXPECT_EQ(shown.rowCount(), all - 6);

    // Moved by the operator, closed three ways, it comes back where it was left.
    const QPoint left(120, 90);
    monitor.move(left);
    // Reopens the monitor, applies one way of closing, and reports whether it ended hidden and not
    // recording.
    const auto closes = [&](const std::function<void()>& how) {
        m_Dlg->OnMonitorButton();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&monitor));
        how();
        return !monitor.isVisible() && !monitor.IsRecording();
    };
    EXPECT_TRUE(closes([&] { QTest::keyClick(&monitor, Qt::Key_Escape); }));
    EXPECT_TRUE(closes([&] { QTest::keyClick(&monitor, Qt::Key_W, Qt::ControlModifier); }));
    EXPECT_TRUE(closes([&] {
        QTest::mouseClick(monitor.findChild<QPushButton*>(QStringLiteral("closeMonitor")),
                          Qt::LeftButton);
    }));
    m_Dlg->OnMonitorButton();
    EXPECT_EQ(monitor.pos(), left);
}

// At the real periods: the pacing and meter timers of the window and the monitor's refresh.
TEST_F(VexoDlgMonitorTest, NoiseAndADamagedReplyShowAsSuchAndTheStatusLineSaysSo) {
    // The sim adds noise with a fixed seed and damages the checksum of every fortieth reply. The
    // window's real timers run here.
    ASSERT_NO_FATAL_FAILURE(Start({"--ids", "1", "--noise", "--seed", "11", "--bad-checksum-every", "40"}));
    m_Dlg->OnMonitorButton();
    ASSERT_TRUE(m_Dlg->ConnectTo(m_strPort, 1));
    QTableView& view = Monitor().GetView();
    auto& model = Monitor().GetModel();
    bool shot = false;
    // The fortieth reply is damaged; the pacer gives up about 1.2 s later.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!shot && model.rowCount() >= 60) {
                Shoot(QStringLiteral("monitor_noise.png"));
                shot = true;
            }
            return m_Dlg->m_bConnected == 0;
        },
        30000));
    // Waits up to 500 ms for the port message; its arrival is not asserted.
    PumpUntil([&] { return m_Messages.contains(QStringLiteral("Unable to Open COM-Port")); }, 500);
    EXPECT_TRUE(shot);
    EXPECT_EQ(m_Dlg->GetStatus(), "Line trouble: 1 damaged frame in the last 10 s");

    // Two refresh periods let the monitor's last refresh take in the final rows.
    PumpUntil([&] { return false; }, 2 * CTrafficMonitor::kRefreshMs); // the last refresh
    int damaged = 0, discarded = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString meaning = Cell(row, CTrafficModel::Meaning);
        const QColor back =
            model.data(model.index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
        if (meaning.startsWith(QStringLiteral("damaged"))) {
            ++damaged;
            EXPECT_TRUE(meaning.startsWith(QStringLiteral("damaged: bad checksum: "))) << meaning.toStdString();
            EXPECT_EQ(back, QColor(0xff, 0xd2, 0xd2));
        } else if (meaning.startsWith(QStringLiteral("discarded"))) {
            ++discarded;
            EXPECT_EQ(back, QColor(0xff, 0xec, 0xb8));
        }
    }
    EXPECT_EQ(damaged, 1);
    // The noise came before each reply up to the failure, so at least 39 discarded rows appear.
    EXPECT_GE(discarded, 39) << "noise came before every reply";
    // The table followed the newest row while nobody scrolled.
    const QModelIndex bottom = view.indexAt(QPoint(4, view.viewport()->height() - 4));
    EXPECT_GE(bottom.row(), model.rowCount() - 2);
    // The viewport is repainted so the screenshot shows the rows as they now stand.
    Monitor().GetView().viewport()->update();
    Shoot(QStringLiteral("monitor_damaged.png"));
}

} // namespace
