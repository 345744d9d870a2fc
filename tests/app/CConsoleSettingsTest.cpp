/*
 * Tests how CConsoleSettings stores a CConsoleMemory and how a loaded memory decides what the
 * Connection dialog offers. SetUp points XDG_CONFIG_HOME at a fresh temporary folder, so the
 * standard file lands in <dir>/dspconsole/dspconsole.conf. It also captures message boxes and
 * seeds the device ID table; TearDown restores all three. Offered builds a CVexoDlg from a memory
 * with a fixed port list and takes over the modal Connection dialog. It reads what the dialog
 * preselects, then cancels it.
 */
#include "QtTestApp.h"

#include "app/CConsoleSettings.h"
#include "app/CVexoDlg.h"
#include "dialogs/CConnectionDlg.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>

namespace settingstest {

namespace fs = std::filesystem;

// A USB adapter path and a plain serial port; the cases switch between them by which ports are
// listed.
const std::string kAdapter = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
const std::string kOther = "/dev/ttyS0";

// Display, stable and device names are all the same path and the port is marked openable, so
// entries differ only by path and USB flag.
CPortEntry Port(const std::string& path, bool usb) {
    CPortEntry e;
    e.m_strDevicePath = path;
    e.m_strDisplayName = path;
    e.m_strStableName = path;
    e.m_bUsb = usb;
    e.m_bMayOpen = true;
    return e;
}

// A settings file of its own in a folder of its own; the user's real settings are not touched.
class ConsoleSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        char dir[] = "/tmp/dspsettingsXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_Dir = dir;
        // The old value is kept so TearDown can put it back.
        m_OldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_Dir.string()));
        // Built here without asking CConsoleSettings, so the first test checks that both agree.
        m_File = QString::fromStdString((m_Dir / "dspconsole" / "dspconsole.conf").string());
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) { m_Messages << text; });
        // Only the first two entries are set: 3 is the ID expected when nothing is remembered, and
        // 7 is the saved one in the cases.
        g_DeviceIdTable.fill(0);
        g_DeviceIdTable[0] = 3;
        g_DeviceIdTable[1] = 7;
    }
    void TearDown() override {
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        g_DeviceIdTable.fill(0);
        qputenv("XDG_CONFIG_HOME", m_OldConfig);
        fs::remove_all(m_Dir);
    }
    // Writes a file by hand, bypassing CConsoleSettings, for damaged or hand-edited content. The
    // folder is made first because a case may be the first to write there.
    void WriteRaw(const std::string& text) {
        fs::create_directories(fs::path(m_File.toStdString()).parent_path());
        std::ofstream(m_File.toStdString(), std::ios::binary) << text;
    }

    // What the Connection dialog of a window started from `memory` offers on these ports.
    struct Offer {
        QString port;
        QString id;
        QString notice;
        LinePacing pacing = LinePacing::Standard;
    };
    Offer Offered(const CConsoleMemory& memory, std::vector<CPortEntry> ports) {
        CVexoDlg dlg;
        dlg.SetMemory(memory);
        // The port list is copied into the lister, so the dialog sees the same ports however often
        // it asks.
        dlg.SetPortLister([ports] { return ports; });
        Offer offer;
        // offer is captured by reference; this works because OnConnectionButton runs the modal
        // handler before it returns.
        CUiPlatform::SetModalHandler([&offer](QDialog& dialog) {
            // A reference dynamic_cast throws if any other dialog comes up, which fails the test.
            auto& c = dynamic_cast<CConnectionDlg&>(dialog);
            offer.port = c.GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo)->currentText();
            offer.id = c.GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo)->currentText();
            offer.notice = c.GetAccessNotice();
            offer.pacing = c.SearchPacing();
            // Cancelling keeps the window from connecting; only the preselected values matter.
            c.OnCancel();
            return c.result();
        });
        dlg.OnConnectionButton();
        return offer;
    }

    fs::path m_Dir;
    QByteArray m_OldConfig;
    QString m_File;
    QStringList m_Messages;
};

TEST_F(ConsoleSettingsTest, TheStandardPlaceFollowsTheConfigFolder) {
    EXPECT_EQ(CConsoleSettings::DefaultFile(), m_File);
}

TEST_F(ConsoleSettingsTest, SavedStatesDecideWhatTheNextStartOffers) {
    CConsoleMemory used;
    // A memory as after a session on the adapter with ID 7 and fast pacing.
    used.port = kAdapter;
    used.idsByPort[kAdapter] = 7;
    used.pacingByPort[kAdapter] = LinePacing::Fast;
    const struct {
        const char* name;
        std::function<void()> before; // leaves the file the next start finds
        bool reset;
        std::vector<CPortEntry> ports;
        QString port;
        QString id;
        bool noticeOfGonePort;
        bool damageNote;
        LinePacing pacing;
    } cases[] = {
        {"first run", [] {}, false, {Port(kOther, false), Port(kAdapter, true)},
         QString::fromStdString(kAdapter), "3", false, false, LinePacing::Standard},
        {"adapter present", [&] { CConsoleSettings(m_File).Save(used); }, false,
         {Port(kOther, false), Port(kAdapter, true)}, QString::fromStdString(kAdapter), "7", false,
         false, LinePacing::Fast},
        {"adapter gone", [&] { CConsoleSettings(m_File).Save(used); }, false, {Port(kOther, false)},
         QString::fromStdString(kOther), "3", true, false, LinePacing::Standard},
        {"damaged file", [&] { WriteRaw("[connection\nport=" + kAdapter + "\n\x01\xff"); }, false,
         {Port(kOther, false), Port(kAdapter, true)}, QString::fromStdString(kAdapter), "3", false,
         true, LinePacing::Standard},
        {"values out of range", [&] { WriteRaw("[connection]\nport=" + kOther + "\n[ports]\n1\\name=" +
                                                kOther + "\n1\\id=999\n1\\pacing=turbo\nsize=1\n"); },
         false, {Port(kOther, false), Port(kAdapter, true)}, QString::fromStdString(kOther), "3",
         false, false, LinePacing::Standard},
        {"reset", [&] { CConsoleSettings(m_File).Save(used); }, true,
         {Port(kOther, false), Port(kAdapter, true)}, QString::fromStdString(kAdapter), "3", false,
         false, LinePacing::Standard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed each round so no case sees the previous case's file.
        QFile::remove(m_File);
        c.before();
        const CConsoleSettings settings(m_File);
        if (c.reset)
            ASSERT_TRUE(settings.Reset());
        QString note;
        const CConsoleMemory memory = settings.Load(&note);
        EXPECT_EQ(!note.isEmpty(), c.damageNote) << note.toStdString();
        const Offer offer = Offered(memory, c.ports);
        EXPECT_EQ(offer.port, c.port);
        EXPECT_EQ(offer.id, c.id);
        EXPECT_EQ(offer.notice.contains(QStringLiteral("is not there now")), c.noticeOfGonePort)
            << offer.notice.toStdString();
        EXPECT_EQ(offer.pacing, c.pacing);
        // A damaged file is renamed aside with a damaged- suffix; a second Load then finds no file
        // and gives no note.
        if (c.damageNote) {
            // Set aside, so the next start neither fails nor says it again.
            EXPECT_FALSE(QFile::exists(m_File));
            EXPECT_EQ(QDir(QString::fromStdString((m_Dir / "dspconsole").string()))
                          .entryList({QStringLiteral("dspconsole.conf.damaged-*")})
                          .size(),
                      1);
            QString again;
            settings.Load(&again);
            EXPECT_TRUE(again.isEmpty());
        }
    }
    // No case raises a message box: problems are reported only through the load note and the
    // dialog notice.
    EXPECT_TRUE(m_Messages.isEmpty()) << m_Messages.join(u'|').toStdString();
}

TEST_F(ConsoleSettingsTest, WhatTheWindowKeepsComesBackAtTheNextStart) {
    const fs::path kept = m_Dir / "show.dia";
    // A real file at the kept path, used both as a channel file path and as a recent file.
    std::ofstream(kept) << "x";
    {
        CVexoDlg first;
        CConsoleMemory m;
        m.port = kAdapter;
        m.idsByPort[kAdapter] = 12;
        // Pacing is keyed by port name, here a network port rather than a serial device.
        m.pacingByPort["tcp://rack:4001"] = LinePacing::Fast;
        m.networkPorts = {"tcp://rack:4001"};
        m.delayUnit = 2;
        m.curveStages = {1, 0, 1, 0};
        m.curvesShown = {1, 0, 1, 0, 1, 0, 1, 0};
        m.filePaths[0] = kept;
        first.SetMemory(m);
        // recentFiles is added to the memory taken from the window, and is checked on the loaded
        // memory rather than on the second window.
        CConsoleMemory saved = first.GetMemory();
        saved.recentFiles = {kept};
        ASSERT_TRUE(CConsoleSettings(m_File).Save(saved));
    }
    const CConsoleMemory back = CConsoleSettings(m_File).Load();
    CVexoDlg second;
    second.SetMemory(back);
    const CConsoleMemory now = second.GetMemory();
    EXPECT_EQ(now.port, kAdapter);
    EXPECT_EQ(now.idsByPort.at(kAdapter), 12);
    EXPECT_EQ(now.pacingByPort.at("tcp://rack:4001"), LinePacing::Fast);
    EXPECT_EQ(now.networkPorts, std::vector<std::string>{"tcp://rack:4001"});
    EXPECT_EQ(second.GetDelayUnit(), 2);
    EXPECT_EQ(now.curveStages, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(now.curvesShown, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(now.filePaths[0], kept);
    EXPECT_EQ(back.recentFiles, std::vector<fs::path>{kept});
}

} // namespace settingstest
