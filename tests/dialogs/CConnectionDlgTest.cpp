/*
 * Drives the connection dialog and the device dialog through their initialisation with a fixed
 * port list and a seeded device ID table, then checks which port and ID they preselect and how
 * their controls react. The fixture fills the global ID table and the port list in SetUp. Open
 * builds a dialog whose modal handler cancels at once, so DoModal only builds the controls.
 * TearDown puts the global ID table and current ID back so they do not leak into later tests.
 */
#include "QtTestApp.h"

#include "comm/CCommand.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CDeviceDlg.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Builds a port entry whose display name equals its path. The stable name defaults to empty, and
// the choice test shows GetPortName then falling back to the device path.
CPortEntry Port(const char* path, bool usb, const char* description, const char* stable = "") {
    CPortEntry e;
    e.m_strDevicePath = path;
    e.m_strDisplayName = path;
    e.m_bUsb = usb;
    e.m_strDescription = description;
    e.m_strStableName = stable;
    return e;
}

class ConnectionDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // Only slots 2 and 6 are nonzero. The ID test reads them as the two IDs the last search
        // found, 3 and 7, and reads an all-zero table as none found.
        g_DeviceIdTable.fill(0);
        g_DeviceIdTable[2] = 3;
        g_DeviceIdTable[6] = 7;
        // Three named ports plus one with an empty path, which the dialog leaves out of its combo,
        // giving three entries. Both adapters share one description, so only their stable names
        // tell them apart.
        m_Ports = {Port("/dev/ttyDSPNONE0", false, "ttyDSPNONE0"),
                   Port("/dev/ttyUSB0", true, "FT232R USB UART", "/dev/serial/by-id/usb-A-if00"),
                   Port("/dev/ttyUSB1", true, "FT232R USB UART", "/dev/serial/by-id/usb-B-if00"),
                   Port("", false, "no name")};
    }
    void TearDown() override {
        // Restores current ID 1 and each slot i to i+1, undoing tests that zero or rewrite them.
        g_CurrentDeviceId = 1;
        for (int i = 0; i < kDeviceIdCount; ++i)
            g_DeviceIdTable[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
    }
    // DoModal is where the dialog reads ports and IDs, so the handler returns IDCANCEL without
    // waiting for input. It is cleared afterwards so later dialogs are not cancelled silently.
    std::unique_ptr<CConnectionDlg> Open(const std::string& remembered) {
        auto dlg = std::make_unique<CConnectionDlg>(m_Command, nullptr, 0, remembered, nullptr,
                                                    [this] { return m_Ports; });
        CUiPlatform::SetModalHandler([](QDialog&) { return int(CDlgDialog::IDCANCEL); });
        dlg->DoModal(); // runs the initialisation only
        CUiPlatform::SetModalHandler({});
        return dlg;
    }
    // The details label has no dialog item ID, so it is found by object name.
    QString Details(CConnectionDlg& dlg) {
        return dlg.findChild<QLabel*>(QStringLiteral("portDetails"))->text();
    }

    CCommand m_Command;
    std::vector<CPortEntry> m_Ports;
};

TEST_F(ConnectionDlgTest, PortChoiceAndDetailsTellAdaptersApart) {
    struct Case {
        std::string remembered;
        int index;
        std::string name;
    };
    // Each case gives a remembered name, the expected combo index and the expected port name.
    // Nothing remembered picks the first USB adapter (index 1) over the plain port. A remembered
    // stable name or device path is found again. A name no longer listed falls back as if nothing
    // were remembered.
    for (const Case& c : {Case{"", 1, "/dev/serial/by-id/usb-A-if00"},
                          Case{"/dev/serial/by-id/usb-B-if00", 2, "/dev/serial/by-id/usb-B-if00"},
                          Case{"/dev/ttyDSPNONE0", 0, "/dev/ttyDSPNONE0"},
                          Case{"/dev/ttyGONE", 1, "/dev/serial/by-id/usb-A-if00"}}) {
        auto dlg = Open(c.remembered);
        auto* combo = dlg->GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo);
        EXPECT_EQ(combo->count(), 3) << "an entry without a name is not offered";
        EXPECT_EQ(combo->currentIndex(), c.index) << c.remembered;
        // GetPortNo follows the combo index, and GetPortName prefers the stable name when the
        // entry has one.
        EXPECT_EQ(dlg->GetPortNo(), c.index);
        EXPECT_EQ(dlg->GetPortName(), c.name);
    }
    auto dlg = Open("");
    EXPECT_TRUE(Details(*dlg).contains(QStringLiteral("FT232R USB UART")));
    EXPECT_TRUE(Details(*dlg).contains(QStringLiteral("usb-A-if00")));
    auto* combo = dlg->GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo);
    // Only a user's choice makes Qt emit activated, so it is emitted by hand here. The handler
    // must update both the port name and the details text.
    emit combo->activated(2);
    EXPECT_EQ(dlg->GetPortName(), "/dev/serial/by-id/usb-B-if00");
    EXPECT_TRUE(Details(*dlg).contains(QStringLiteral("usb-B-if00")));
    // Each item's tooltip carries its stable name, so hovering tells the two identical
    // descriptions apart.
    EXPECT_TRUE(combo->itemData(1, Qt::ToolTipRole).toString().contains(QStringLiteral("usb-A")));
}

TEST_F(ConnectionDlgTest, IdListComesFromTheLastSearchAndSetsTheCurrentId) {
    auto dlg = Open("");
    auto* ids = dlg->GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo);
    ASSERT_EQ(ids->count(), 2);
    EXPECT_EQ(ids->itemText(1), QStringLiteral("7"));
    // Opening selects the first found ID and writes it straight into the global current ID;
    // choosing another ID does the same.
    EXPECT_EQ(g_CurrentDeviceId, 3);
    emit ids->activated(1);
    EXPECT_EQ(g_CurrentDeviceId, 7);
    EXPECT_FALSE(dlg->IsItemShown(CConnectionDlg::kSearchProgress));
    EXPECT_EQ(dlg->GetDirection(), CConnectionDlg::DirectionDeviceToPc);

    // With an all-zero table the combo stays empty and the current ID becomes 0.
    g_DeviceIdTable.fill(0);
    auto none = Open("");
    EXPECT_EQ(none->GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo)->count(), 0);
    EXPECT_EQ(g_CurrentDeviceId, 0);
}

// Where nothing was used before, a running simulator comes before a port with nothing behind
// it; a remembered port and USB adapters still come first.
TEST_F(ConnectionDlgTest, SimulatorBeforeAnEmptyPort) {
    CPortEntry sim = Port("/dev/pts/7", false, "dspsim 1,5");
    sim.m_bSimulator = true;
    const CPortEntry serial = Port("/dev/ttyS0", false, "ttyS0");
    struct Case {
        std::vector<CPortEntry> ports;
        std::string remembered;
        int index;
    };
    // With a serial port and a simulator and nothing remembered, the simulator at 1 wins.
    // Remembering the serial port keeps 0. Adding a USB adapter puts it first at 2. A lone serial
    // port is still chosen.
    for (const Case& c : {Case{{serial, sim}, "", 1}, Case{{serial, sim}, "/dev/ttyS0", 0},
                          Case{{serial, sim, m_Ports[1]}, "", 2}, Case{{serial}, "", 0}}) {
        m_Ports = c.ports;
        auto dlg = Open(c.remembered);
        EXPECT_EQ(dlg->GetPortNo(), c.index) << c.ports.size() << " ports, " << c.remembered;
    }
}

// The ID list starts at the ID used last on the chosen port, and follows a change of port.
TEST_F(ConnectionDlgTest, IdListStartsAtTheIdUsedLastOnThatPort) {
    const std::string a = "/dev/serial/by-id/usb-A-if00";
    const std::string b = "/dev/serial/by-id/usb-B-if00";
    auto dlg = std::make_unique<CConnectionDlg>(m_Command, nullptr, 0, b, nullptr,
                                                [this] { return m_Ports; });
    // Set before DoModal, because the ID combo is filled during initialisation.
    dlg->SetIdsUsedLast({{a, 3}, {b, 7}});
    CUiPlatform::SetModalHandler([](QDialog&) { return int(CDlgDialog::IDCANCEL); });
    dlg->DoModal();
    CUiPlatform::SetModalHandler({});
    auto* ids = dlg->GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo);
    EXPECT_EQ(ids->currentText(), QStringLiteral("7"));
    EXPECT_EQ(g_CurrentDeviceId, 7);

    auto* ports = dlg->GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo);
    // setCurrentIndex alone does not emit activated, so both calls are needed to act like a user's
    // choice.
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    EXPECT_EQ(dlg->GetPortName(), a);
    EXPECT_EQ(ids->currentText(), QStringLiteral("3"));
    EXPECT_EQ(g_CurrentDeviceId, 3);

    // A port with no history, or whose ID the last search did not find: the first found.
    ports->setCurrentIndex(0);
    // Index 0 has no ID used last, so the list goes to the first found, 3.
    emit ports->activated(0);
    EXPECT_EQ(ids->currentText(), QStringLiteral("3"));
    // 9 is not among the found IDs 3 and 7, so choosing A again also falls back to 3.
    dlg->SetIdsUsedLast({{a, 9}});
    emit ports->activated(1);
    EXPECT_EQ(ids->currentText(), QStringLiteral("3"));
}

TEST_F(ConnectionDlgTest, OkTakesTheDirectionAndCancelLeavesNothingRunning) {
    auto dlg = Open("");
    dlg->GetDlgItemAs<QRadioButton>(CConnectionDlg::kRadioPcToDevice)->setChecked(true);
    // OnOK ends the dialog with IDOK and reads the checked radio into the direction.
    dlg->OnOK();
    EXPECT_EQ(dlg->result(), CDlgDialog::IDOK);
    EXPECT_EQ(dlg->GetDirection(), CConnectionDlg::DirectionPcToDevice);

    // A search on a port that cannot be opened shows the bar and runs until Cancel.
    CUiPlatform::SetMessageBoxHandler([](QWidget*, const QString&, QMessageBox::Icon,
                                         const QString&) {});
    // The message box handler above swallows any error box the failing search raises, so the test
    // does not block on it.
    auto other = Open("/dev/ttyDSPNONE0");
    other->OnSearch();
    EXPECT_TRUE(other->IsItemShown(CConnectionDlg::kSearchProgress));
    EXPECT_TRUE(other->IsTimerRunning(CConnectionDlg::kSearchTimer));
    // Cancel must stop the timer, detach the dialog as the command's search window and leave the
    // command queue empty.
    other->OnCancel();
    EXPECT_FALSE(other->IsTimerRunning(CConnectionDlg::kSearchTimer));
    EXPECT_EQ(m_Command.GetSearchWindow(), nullptr);
    EXPECT_TRUE(m_Command.IsQueueEmpty());
    CUiPlatform::SetMessageBoxHandler({});
}

TEST_F(ConnectionDlgTest, DeviceDialogStartsAtTheCurrentId) {
    g_CurrentDeviceId = 7;
    CDeviceDlg dlg(nullptr);
    CUiPlatform::SetModalHandler([](QDialog&) { return int(CDlgDialog::IDCANCEL); });
    dlg.DoModal();
    CUiPlatform::SetModalHandler({});
    // The new-ID combo lists 250 IDs and the found-ID combo lists the two the table holds. Both
    // start at current ID 7.
    auto* to = dlg.GetDlgItemAs<QComboBox>(CDeviceDlg::kNewIdCombo);
    EXPECT_EQ(to->count(), 250);
    EXPECT_EQ(to->currentText(), QStringLiteral("7"));
    auto* found = dlg.GetDlgItemAs<QComboBox>(CDeviceDlg::kFoundIdCombo);
    EXPECT_EQ(found->count(), 2);
    EXPECT_EQ(found->currentText(), QStringLiteral("7"));
    EXPECT_EQ(dlg.GetNewId(), 7);
    EXPECT_EQ(dlg.GetReconnectId(), 7);
    dlg.OnOK();
    EXPECT_EQ(dlg.GetMode(), CDeviceDlg::ModeChangeId);
}

} // namespace
