/*
 * Covers the traffic monitor stack. CTrafficLog records frames and discarded bytes in a ring, and
 * CTrafficModel shows them as rows only when Sync is called. CTrafficMonitor taps a CCommand while
 * open and can pause, save and clear. The file also runs a device search with a collided reply to
 * check the duplicate notices in the connection and device dialogs, and checks the monitor's
 * placement beside its owner. Tests that touch the global device IDs restore them at the end.
 */
#include "../comm/CommandTestSupport.h"
#include "QtTestApp.h"

#include "comm/CCommand.h"
#include "comm/CDeviceSearch.h"
#include "comm/CTrafficLog.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CDeviceDlg.h"
#include "dialogs/CTrafficModel.h"
#include "dialogs/CTrafficMonitor.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Rows follow the ring: new ones appended in a batch, the ones that fell out or were cleared
// removed from the top, each as one change the view can follow.
TEST(TrafficModel, RowsFollowTheRingInBatches) {
    QtTestApp();
    // A ring of three records, so later probes push older ones out.
    CTrafficLog log(3);
    CTrafficModel model(log);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Each probe logs one sent search frame for the given ID, and its meaning names that ID.
    const auto probe = [&](std::uint8_t id) { log.FrameSent(LineFrame('s', id, 0, 0, 0, {id})); };
    const auto meaning = [&](int row) {
        return model.data(model.index(row, CTrafficModel::Meaning)).toString();
    };

    probe(1);
    probe(2);
    EXPECT_EQ(model.rowCount(), 0) << "nothing shows before the refresh";
    model.Sync();
    ASSERT_EQ(model.rowCount(), 2);
    // Both new rows arrive in a single rowsInserted signal.
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(meaning(1), QStringLiteral("search probe ID 2"));

    // Five records have now been logged into a ring of three, so only IDs 3 to 5 remain.
    for (std::uint8_t id = 3; id <= 5; ++id)
        probe(id);
    // Before the refresh a reused record shows nothing rather than another record's text.
    EXPECT_EQ(meaning(0), QString());
    model.Sync();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(meaning(0), QStringLiteral("search probe ID 3"));
    EXPECT_EQ(meaning(2), QStringLiteral("search probe ID 5"));
    // The code column shows the command letter followed by its hex value.
    EXPECT_EQ(model.data(model.index(2, CTrafficModel::Code)).toString(), QStringLiteral("s 73"));
    EXPECT_EQ(model.data(model.index(2, CTrafficModel::Direction)).toString(),
              QStringLiteral("PC > DSP"));

    // Five new probes meet only three slots, so after Sync the rows are IDs 8, 9 and 10.
    for (std::uint8_t id = 6; id <= 10; ++id)
        probe(id); // more than the ring holds between two refreshes
    model.Sync();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(meaning(0), QStringLiteral("search probe ID 8"));

    log.Clear();
    model.Sync();
    EXPECT_EQ(model.rowCount(), 0);
    // The checks below expect this record to count and show only the first two of the three bytes.
    log.BytesDiscarded(Bytes{0x12, 0x34, 0xFF});
    model.Sync();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(meaning(0), QStringLiteral("discarded 2 bytes"));
    EXPECT_EQ(model.data(model.index(0, CTrafficModel::Data)).toString(), QStringLiteral("12 34"));
}

// A reply from another device than asked says so first in its meaning and stands out from the
// device's own replies.
TEST(TrafficModel, ReplyFromAnotherDeviceIsMarked) {
    QtTestApp();
    CTrafficLog log;
    CTrafficModel model(log);
    log.FrameReceived(LineFrame('T', 1, 0, 0, 0, {}));
    // A frame from device 2 logged while ID 1 was asked.
    log.FrameFromOtherDevice(LineFrame('T', 2, 0, 0, 0, {}), 1);
    model.Sync();
    ASSERT_EQ(model.rowCount(), 2);
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role);
    };
    EXPECT_EQ(cell(0, CTrafficModel::Meaning).toString(), QStringLiteral("accepted"));
    EXPECT_EQ(cell(1, CTrafficModel::Meaning).toString(),
              QStringLiteral("from another device: ID 1 was asked: accepted"));
    EXPECT_EQ(cell(1, CTrafficModel::Device).toString(), QStringLiteral("2"));
    // Its background differs from the device's own reply so that it stands out.
    EXPECT_NE(cell(0, CTrafficModel::Meaning, Qt::BackgroundRole),
              cell(1, CTrafficModel::Meaning, Qt::BackgroundRole));
    EXPECT_TRUE(cell(1, CTrafficModel::Meaning, Qt::ToolTipRole)
                    .toString()
                    .endsWith(QStringLiteral("<- from another device: ID 1 was asked")));
}

TEST(TrafficMonitor, RecordsOnlyWhileOpenAndSavesWhatItHolds) {
    QtTestApp();
    CCommand command;
    auto monitor = std::make_unique<CTrafficMonitor>(command);
    // Recording starts with Open, not with construction.
    EXPECT_FALSE(monitor->IsRecording());
    monitor->Open();
    EXPECT_TRUE(monitor->IsRecording());
    // One stray byte and one frame give two records, as the saved text below confirms.
    command.FeedBytes(Bytes{0x00, 0xFF, 0xA5, 'T', 1, 0, 0, 0, 0, 'T' ^ 1, 0xAA});
    monitor->Refresh();
    EXPECT_EQ(monitor->GetModel().rowCount(), 2);
    EXPECT_NE(monitor->GetSummary().indexOf(QStringLiteral("2 records")), -1);

    auto* pause = monitor->findChild<QPushButton*>(QStringLiteral("pauseCapture"));
    // Pausing keeps the existing rows and drops new traffic; the second click below resumes.
    pause->click();
    command.FeedBytes(Bytes{0xFF, 0xA5, 'T', 1, 0, 0, 0, 0, 'T' ^ 1, 0xAA});
    monitor->Refresh();
    EXPECT_EQ(monitor->GetModel().rowCount(), 2);
    EXPECT_NE(monitor->GetSummary().indexOf(QStringLiteral("paused")), -1);
    pause->click();

    // A save that cannot be written says so and keeps the records.
    std::vector<QString> boxes;
    CUiPlatform::SetMessageBoxHandler(
        [&](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
            boxes.push_back(text + QStringLiteral(": ") + detail);
        });
    const auto dir = std::filesystem::temp_directory_path() /
                     ("monitor-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The missing subdirectory makes the save fail. The handler above collects the message box
    // text instead of showing it.
    QString target = QString::fromStdString((dir / "missing" / "capture.txt").string());
    CUiPlatform::SetSaveFileHandler([&](QWidget*, const QString&, const QString&) { return target; });
    EXPECT_FALSE(monitor->OnSaveCapture());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Capture not saved: ")));
    target = QString::fromStdString((dir / "capture.txt").string());
    EXPECT_TRUE(monitor->OnSaveCapture());
    std::ifstream in(dir / "capture.txt");
    std::stringstream saved;
    saved << in.rdbuf();
    // The file must hold exactly the log's capture text.
    EXPECT_EQ(saved.str(), monitor->GetLog().CaptureText());
    EXPECT_NE(saved.str().find(" dsp>pc discarded 1 byte | 00\n"), std::string::npos) << saved.str();
    EXPECT_NE(saved.str().find(" dsp>pc frame 'T' dev=1 slot=0 ch=0 item=0 len=0 accepted | "
                               "A5 54 01 00 00 00 00 55 AA\n"),
              std::string::npos)
        << saved.str();
    CUiPlatform::SetSaveFileHandler({});
    CUiPlatform::SetMessageBoxHandler({});
    std::filesystem::remove_all(dir);

    monitor->findChild<QPushButton*>(QStringLiteral("clearCapture"))->click();
    EXPECT_EQ(monitor->GetModel().rowCount(), 0);
    monitor->close();
    EXPECT_FALSE(monitor->IsRecording());
    // Closing stops recording and takes the tap off the command.
    EXPECT_EQ(command.GetTrafficTap(), nullptr);
    monitor->Open();
    monitor.reset(); // destroyed while open: the command object must not keep the tap
    EXPECT_EQ(command.GetTrafficTap(), nullptr);
    // Feeding bytes after the monitor is gone checks that no stale tap is used.
    command.FeedBytes(Bytes{0xFF, 0xA5, 'T', 1, 0, 0, 0, 0, 'T' ^ 1, 0xAA});
}

// After a search that drew collided replies for ID 5, the dialog lists the clean IDs and warns.
TEST(ConnectionDlgDuplicates, LastSearchsSuspectsAreNamedBesideTheIds) {
    QtTestApp();
    CCommand command;
    // Searches IDs 3 to 7. Each Tick sends the next probe, replies are fed for 3 and 7, and ID 5
    // gets a broken frame that counts as collided.
    CDeviceSearch::Begin(command, 3, 7);
    for (std::uint8_t id = 3; id <= 7; ++id) {
        CDeviceSearch::Tick(command, 7);
        if (id == 3 || id == 7)
            command.FeedBytes(Bytes{0xFF, 0xA5, 's', id, 0, 0, 0, 1, id,
                                    static_cast<std::uint8_t>('s' ^ id ^ 1 ^ id), 0xAA});
        if (id == 5)
            command.FeedBytes(Bytes{0xFF, 0xA5, 's', 5, 0, 0, 0, 0, 0, 0x00, 0x00}); // collided
        // Extra ticks drive retries until the command is ready or the retry limit passes, so each
        // ID's probe ends before the next one starts.
        for (int t = 0; !command.IsReady() && t <= CDeviceSearch::kMaxRetries; ++t)
            CDeviceSearch::Tick(command, 7);
    }
    CDeviceSearch::Finish(command);

    // No ports are listed, because only the ID combo and the duplicate notice matter here.
    CConnectionDlg dlg(command, nullptr, 0, "NULL", nullptr, [] { return std::vector<CPortEntry>{}; });
    CUiPlatform::SetModalHandler([](QDialog&) { return int(CDlgDialog::IDCANCEL); });
    dlg.DoModal();
    CUiPlatform::SetModalHandler({});
    auto* ids = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo);
    ASSERT_EQ(ids->count(), 2);
    EXPECT_EQ(ids->itemText(0), QStringLiteral("3"));
    EXPECT_EQ(ids->itemText(1), QStringLiteral("7"));
    EXPECT_EQ(dlg.GetDuplicateNotice(), QStringLiteral("Possible duplicate ID: 5 (replies collided)"));
    // DSP_SHOT_DIR, when set, overrides where the screenshot goes.
    const QString shots = qEnvironmentVariable("DSP_SHOT_DIR", QStringLiteral(DSP_BINARY_DIR));
    dlg.show();
    dlg.grab().save(shots + QStringLiteral("/connection_duplicates.png"));

    CDeviceDlg device(nullptr);
    CUiPlatform::SetModalHandler([](QDialog&) { return int(CDlgDialog::IDCANCEL); });
    device.DoModal();
    CUiPlatform::SetModalHandler({});
    // The device dialog names the same suspect without the reason.
    EXPECT_EQ(device.GetDuplicateNotice(), QStringLiteral("Possible duplicate ID: 5"));

    CDeviceSearch::Begin(command, 1, 1); // leaves no suspicion behind for other tests
    CDeviceSearch::Finish(command);
    // Restores the current ID and the ID table the search changed.
    g_CurrentDeviceId = 1;
    for (int i = 0; i < kDeviceIdCount; ++i)
        g_DeviceIdTable[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
}

// Beside the owner where the screen has room: right, else left, else against the right edge.
TEST(TrafficMonitorPlace, BesideTheOwnerWhereTheScreenHasRoom) {
    const QRect owner(0, 0, 1024, 800);
    const QSize size(980, 520);
    struct Case {
        QRect owner;
        QRect room;
        QPoint at;
    };
    // The owner is 1024 by 800 and the window 980 by 520. With room on a 2560 screen the window
    // goes right, at x 1032. With the owner at x 1100 on a 2200 screen the right side needs 2132
    // plus 980, too much, so it goes left at 1100 minus 8 minus 980, or 112. On 1280 neither side
    // fits, so x is 1280 minus 980, or 300. With the owner at y 700 in a room 1000 high, y is
    // pulled up to 1000 minus 520, or 480.
    for (const Case& c : {Case{owner, QRect(0, 0, 2560, 1440), QPoint(1032, 0)},
                          Case{owner.translated(1100, 100), QRect(0, 0, 2200, 1200), QPoint(112, 100)},
                          Case{owner, QRect(0, 0, 1280, 1024), QPoint(300, 0)},
                          Case{owner.translated(0, 700), QRect(0, 0, 2560, 1000), QPoint(1032, 480)}}) {
        EXPECT_EQ(CTrafficMonitor::PlaceBeside(c.owner, size, c.room), c.at)
            << c.room.width() << " x " << c.room.height();
    }
}

} // namespace
