#include "QtTestApp.h"
#include "WindowPacing.h"
#include "sim/SimClient.h"

#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "comm/CPacer.h"
#include "comm/CTrafficLog.h"
#include "comm/CTransferSequence.h"
#include "comm/PortList.h"
#include "controls/CGradientProgressCtrl.h"
#include "controls/CSLamp.h"
#include "controls/CXPStyleButton.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CDeviceDlg.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QSpinBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

namespace {

// The Device dialog answered with "Re-Connect to Device" and one of the IDs found.
int ReconnectWith(CDeviceDlg& dlg, const QString& id) {
    auto* found = dlg.GetDlgItemAs<QComboBox>(CDeviceDlg::kFoundIdCombo);
    dlg.GetDlgItemAs<QRadioButton>(CDeviceDlg::kRadioReconnect)->setChecked(true);
    const int index = found->findText(id);
    found->setCurrentIndex(index);
    emit found->activated(index);
    dlg.OnOK();
    return dlg.result();
}

using Clock = std::chrono::steady_clock;

void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The main window against a running simulator on a real pseudo-terminal.
class VexoDlgConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(m_Dir.Path().string()));
        std::filesystem::create_directories(SysRoot() / "class" / "tty");
        g_DeviceIdTable.fill(0);
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
                m_Messages << text;
                m_Details << detail;
                if (m_OnBox)
                    m_OnBox(text);
            });
        CUiPlatform::SetModalHandler([this](QDialog& dialog) {
            return m_OnModal ? m_OnModal(dialog) : int(CDlgDialog::IDCANCEL);
        });
    }
    void TearDown() override {
        m_Dlg.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        g_CurrentDeviceId = 1;
        for (int i = 0; i < kDeviceIdCount; ++i)
            g_DeviceIdTable[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
    }

    std::filesystem::path Registry() const { return m_Dir.Path() / "registry"; }
    std::filesystem::path SysRoot() const { return m_Dir.Path() / "sys"; } // no real ports

    void StartSim(std::vector<std::string> args) {
        ASSERT_TRUE(simtest::StartSim(m_Dir, args, m_Sim, m_strPort));
    }
    void NewWindow() {
        m_Dlg.reset();
        m_Dlg = std::make_unique<CVexoDlg>();
        const auto sysRoot = SysRoot();
        const auto registry = Registry();
        m_Dlg->SetPortLister([sysRoot, registry] {
            CPortList ports(sysRoot, "/dev", registry);
            std::vector<CPortEntry> list;
            ports.EnumeratePorts(list);
            return list;
        });
    }
    // Processors 1 and 5 on the line, both found by the last search; 1 is current.
    void StartProcessorsOneAndFive() {
        ASSERT_NO_FATAL_FAILURE(StartSim({"--ids", "1,5"}));
        NewWindow();
        g_DeviceIdTable[0] = 1;
        g_DeviceIdTable[4] = 5;
        g_CurrentDeviceId = 1;
    }
    // Connects as the Connection dialog's OK would, and stops the timers so the test paces.
    void ConnectPaced(int direction) {
        ASSERT_TRUE(m_Dlg->ConnectTo(m_strPort, direction));
        m_Dlg->KillTimer(CVexoDlg::kTimerMeters);
        m_Dlg->KillTimer(CVexoDlg::kTimerSender);
    }
    // The pacing tick by hand, each one followed by the wait for its reply, until the queue
    // is empty or the connection has ended.
    int DrivePacing(int maxTicks = 2000) {
        int ticks = 0;
        CCommand& cmd = m_Dlg->GetCommand();
        while (m_Dlg->m_bConnected != 0 && !cmd.IsQueueEmpty() && ticks < maxTicks) {
            m_Dlg->OnTimer(CVexoDlg::kTimerSender);
            ++ticks;
            PumpUntil([&] { return cmd.IsReady() || m_Dlg->m_bConnected == 0; }, kReplyWaitMs);
        }
        PumpFor(20); // posted boxes
        return ticks;
    }
    CGradientProgressCtrl& Progress() {
        return *m_Dlg->GetDlgItemAs<CGradientProgressCtrl>(ctl::kProgress);
    }
    ColorRef Indicator() {
        return m_Dlg->GetDlgItemAs<CXPStyleButton>(ctl::kConnection)->GetTextColor();
    }
    bool AllLampsDark() {
        for (int i = 0; i < CAudio_Data::kMeterCount; ++i)
            for (int k = 0; k < 6; ++k)
                if (m_Dlg->GetLamp(i)->IsSegmentLit(k))
                    return false;
        return true;
    }

    simtest::TempDir m_Dir;
    std::unique_ptr<simtest::SimProcess> m_Sim;
    std::string m_strPort;
    CTrafficLog m_Traffic{1000}; // outlives the window, which may hold it as its tap
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
    QStringList m_Details;
    std::function<void(const QString&)> m_OnBox;
    std::function<int(QDialog&)> m_OnModal;
};

TEST_F(VexoDlgConnectionTest, SearchThroughTheDialogFindsBothProcessorsAtTheRealPeriod) {
    StartSim({"--ids", "3,7"});
    NewWindow();
    std::vector<QString> found;
    bool progressShown = false;
    m_OnModal = [&](QDialog& dialog) {
        auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
        auto* ports = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo);
        EXPECT_EQ(ports->currentText().toStdString(), m_strPort);
        EXPECT_FALSE(dlg.IsItemShown(CConnectionDlg::kSearchProgress));
        dlg.show();
        dlg.OnSearch();
        progressShown = dlg.IsItemShown(CConnectionDlg::kSearchProgress);
        // 248 silent IDs at four 30 ms ticks each: about 30 s.
        EXPECT_TRUE(PumpUntil([&] { return !dlg.IsTimerRunning(CConnectionDlg::kSearchTimer); },
                              60000));
        auto* ids = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo);
        for (int i = 0; i < ids->count(); ++i)
            found.push_back(ids->itemText(i));
        EXPECT_FALSE(dlg.IsItemShown(CConnectionDlg::kSearchProgress));
        EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
        const QString shots = qEnvironmentVariable("DSP_SHOT_DIR");
        if (!shots.isEmpty())
            dlg.grab().save(shots + QStringLiteral("/connection-dialog.png"));
        dlg.OnCancel();
        return dlg.result();
    };
    m_Dlg->OnConnectionButton();
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(found, (std::vector<QString>{QStringLiteral("3"), QStringLiteral("7")}));
    EXPECT_EQ(g_CurrentDeviceId, 3);
    EXPECT_EQ(m_Dlg->m_bConnected, 0);
}

// Fast pacing's search of a range through the dialog's own timer at the real period, against
// a 9600 baud line: the IDs are listed and counted as they answer, and the ones between are
// given up at the short wait.
TEST_F(VexoDlgConnectionTest, FastSearchOfARangeListsIdsAsTheyAnswer) {
    const auto log = m_Dir.Path() / "search.log";
    StartSim({"--ids", "3,7,12", "--baud", "--log", log.string()});
    NewWindow();
    m_Dlg->GetAction(CVexoDlg::Act::FastPacing)->setChecked(true);
    std::vector<QString> seen; // the found text each time it changed while searching
    std::vector<QString> listed;
    m_OnModal = [&](QDialog& dialog) {
        auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
        auto* from = dlg.GetDlgItemAs<QSpinBox>(CConnectionDlg::kSearchFrom);
        auto* to = dlg.GetDlgItemAs<QSpinBox>(CConnectionDlg::kSearchTo);
        EXPECT_EQ(from->value(), 1);
        EXPECT_EQ(to->value(), 250);
        from->setValue(2);
        to->setValue(9); // 12 answers too, but is outside
        EXPECT_EQ(dlg.SearchPacing(), LinePacing::Fast);
        dlg.OnSearch();
        EXPECT_TRUE(PumpUntil(
            [&] {
                if (seen.empty() || seen.back() != dlg.GetFoundText())
                    seen.push_back(dlg.GetFoundText());
                return !dlg.IsTimerRunning(CConnectionDlg::kSearchTimer);
            },
            60000));
        auto* ids = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo);
        for (int i = 0; i < ids->count(); ++i)
            listed.push_back(ids->itemText(i));
        EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
        dlg.OnCancel();
        return dlg.result();
    };
    m_Dlg->OnConnectionButton();
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("none found"), QStringLiteral("1 found: 3"),
                                          QStringLiteral("2 found: 3, 7")}));
    EXPECT_EQ(listed, (std::vector<QString>{QStringLiteral("3"), QStringLiteral("7")}));
    EXPECT_EQ(g_CurrentDeviceId, 3);
    // Each ID of the range was probed once: the silent ones were given up, none asked twice.
    // The simulator may log the last probe after the dialog has given it up.
    const auto probes = [&] {
        const auto frames = simtest::LoggedRequests(log);
        return std::count(frames.begin(), frames.end(), "s:0:0");
    };
    PumpUntil([&] { return probes() >= 8; }, 10000);
    EXPECT_EQ(probes(), 8);
}

TEST_F(VexoDlgConnectionTest, DialogOnEmptyPortListOffersNullAndRefusesOk) {
    NewWindow();
    m_Dlg->SetPortLister([] { return std::vector<CPortEntry>{}; });
    m_OnModal = [&](QDialog& dialog) {
        auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
        auto* ports = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo);
        EXPECT_EQ(ports->count(), 1);
        EXPECT_EQ(ports->currentText(), QStringLiteral("NULL"));
        dlg.OnOK();
        EXPECT_TRUE(m_Messages.contains(QStringLiteral("can't Open the Com")));
        dlg.OnCancel();
        return dlg.result();
    };
    m_Dlg->OnConnectionButton();
    EXPECT_EQ(m_Dlg->m_bConnected, 0);
    EXPECT_FALSE(m_Dlg->IsTimerRunning(CVexoDlg::kTimerSender));
}

// The opening transfer at the real periods, with the "Successful" box held open: frames keep
// going and the meters are asked; then the processor stops answering while the box is still
// open, and the retry limit ends the connection under it.
TEST_F(VexoDlgConnectionTest, ConnectionAndRetryLimitAtTheRealPeriods) {
    const auto simLog = m_Dir.Path() / "sim.log";
    StartSim({"--ids", "1", "--baud", "--log", simLog.string()});
    NewWindow();
    // Both ends' view of the line, told when a step fails.
    m_Dlg->GetCommand().SetTrafficTap(&m_Traffic);
    const auto lineTold = [&] {
        return "console:\n" + m_Traffic.CaptureText() + "simulator:\n" + simtest::ReadText(simLog);
    };
    g_DeviceIdTable[0] = 1;
    m_OnModal = [](QDialog& dialog) {
        auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
        dlg.OnOK();
        return dlg.result();
    };
    bool connectedInBox = false;
    bool meterAskedInBox = false;
    bool failedInBox = false;
    bool darkInBox = false;
    m_OnBox = [&](const QString& text) {
        if (text != QStringLiteral("Successful") || connectedInBox)
            return;
        connectedInBox = m_Dlg->m_bConnected != 0;
        // The box stays open: the meter poll queues, the pacer sends, the lamps light. That
        // takes two pacing periods, or on a starved machine as long as the retry limit allows.
        meterAskedInBox = PumpUntil([&] { return !AllLampsDark(); }, 3000);
        ::kill(m_Sim->Pid(), SIGSTOP);
        failedInBox = PumpUntil([&] { return m_Dlg->m_bConnected == 0; }, 3000);
        darkInBox = AllLampsDark();
    };
    m_Dlg->OnConnectionButton();
    ASSERT_EQ(m_Dlg->m_bConnected, 1);
    EXPECT_TRUE(m_Dlg->IsTimerRunning(CVexoDlg::kTimerMeters));
    EXPECT_TRUE(PumpUntil([&] { return m_Messages.contains(QStringLiteral("Successful")); },
                          20000));
    EXPECT_TRUE(connectedInBox);
    EXPECT_TRUE(meterAskedInBox) << lineTold();
    EXPECT_TRUE(failedInBox) << lineTold();
    EXPECT_TRUE(darkInBox);
    PumpFor(50);
    EXPECT_TRUE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
    EXPECT_EQ(Progress().GetPos(), 0);
    EXPECT_EQ(Indicator(), 0u); // the late "then" of the first box leaves it off
    EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
    ::kill(m_Sim->Pid(), SIGCONT);
}

TEST_F(VexoDlgConnectionTest, DeviceToPcReadsNamesAndTakesTheLiveProgramOver) {
    StartSim({"--ids", "1"});
    NewWindow();
    // PC->Device first: input B off, a delay on output 1; then a fresh window reads them back.
    m_Dlg->GetData().GetIn(1).SetOn(0);
    m_Dlg->GetData().GetIn(0).SetOn(1);
    m_Dlg->GetData().GetOut(0).SetDelay(321);
    g_CurrentDeviceId = 1;
    ConnectPaced(CConnectionDlg::DirectionPcToDevice);
    EXPECT_EQ(m_Dlg->m_bTransfer, 0);
    // Muted first: after the names and the program name, each input's settings go out with
    // on = 0, before any output record.
    CCommand& cmd = m_Dlg->GetCommand();
    const auto muted = [&](int i) {
        CAudio_InData in = m_Dlg->GetData().GetIn(i);
        in.SetOn(0);
        return in.BuildSettingsFrame();
    };
    for (int tick = 0; tick < 40 && cmd.GetHead() != nullptr &&
                       cmd.GetHead()->m_Frame != muted(0);
         ++tick) {
        m_Dlg->OnTimer(CVexoDlg::kTimerSender);
        ASSERT_TRUE(PumpUntil([&] { return cmd.IsReady(); }, 1000));
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(cmd.GetHead(), nullptr);
        EXPECT_EQ(cmd.GetHead()->m_Frame, muted(i)) << "input " << i;
        m_Dlg->OnTimer(CVexoDlg::kTimerSender);
        ASSERT_TRUE(PumpUntil([&] { return cmd.IsReady(); }, 1000));
    }
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetOn(), 1) << "the model keeps its own on values";
    DrivePacing();
    EXPECT_TRUE(m_Messages.contains(QStringLiteral("Successful")));
    EXPECT_EQ(Indicator(), 255u);
    m_Dlg->OnConnectionButton(); // disconnects
    EXPECT_EQ(m_Dlg->m_bConnected, 0);
    EXPECT_FALSE(m_Dlg->IsTimerRunning(CVexoDlg::kTimerSender));

    m_Messages.clear();
    NewWindow();
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    EXPECT_EQ(m_Dlg->m_bTransfer, 1);
    EXPECT_EQ(m_Dlg->GetCommand().GetQueueSize(), 44u); // 43 tracked and the interface names
    EXPECT_EQ(Progress().GetUpper(), 42);
    const int ticks = DrivePacing();
    EXPECT_EQ(ticks, 44);
    EXPECT_EQ(Progress().GetPos(), 42);
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("Successful")});
    EXPECT_EQ(m_Dlg->m_bTransfer, 0);
    EXPECT_EQ(m_Dlg->GetData().GetIn(1).GetOn(), 0);
    EXPECT_EQ(m_Dlg->GetData().GetIn(0).GetOn(), 1);
    EXPECT_EQ(m_Dlg->GetData().GetOut(0).GetDelay(), 321);
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kDeviceIdValue), QStringLiteral("1"));
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kProgramId), QStringLiteral("Program ID:0"));
}

TEST_F(VexoDlgConnectionTest, RetryLimitAfterSixSilentTicksAndMetersReachTheLamps) {
    StartSim({"--ids", "1"});
    NewWindow();
    g_CurrentDeviceId = 1;
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    DrivePacing();
    ASSERT_EQ(m_Dlg->m_bConnected, 1);
    EXPECT_TRUE(AllLampsDark());
    for (int i = 0; i < 10 && AllLampsDark(); ++i) {
        m_Dlg->OnTimer(CVexoDlg::kTimerMeters);
        DrivePacing();
        m_Dlg->OnTimer(CVexoDlg::kTimerMeters);
    }
    EXPECT_FALSE(AllLampsDark());

    ::kill(m_Sim->Pid(), SIGSTOP);
    m_Dlg->OnTimer(CVexoDlg::kTimerMeters); // queues a meter request
    m_Dlg->OnTimer(CVexoDlg::kTimerSender); // sends it
    for (int silent = 1; silent <= 5; ++silent) {
        PumpFor(10);
        m_Dlg->OnTimer(CVexoDlg::kTimerSender);
        ASSERT_EQ(m_Dlg->m_bConnected, 1) << "silent tick " << silent;
    }
    m_Dlg->OnTimer(CVexoDlg::kTimerSender);
    EXPECT_EQ(m_Dlg->m_bConnected, 0);
    EXPECT_TRUE(AllLampsDark());
    EXPECT_EQ(Progress().GetPos(), 0);
    EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
    EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
    PumpFor(20);
    EXPECT_TRUE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
    ::kill(m_Sim->Pid(), SIGCONT);
}

TEST_F(VexoDlgConnectionTest, DeviceIdChangeAndReconnectThroughTheDeviceDialog) {
    ASSERT_NO_FATAL_FAILURE(StartProcessorsOneAndFive());
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    DrivePacing();
    ASSERT_EQ(m_Dlg->m_bConnected, 1);

    m_OnModal = [](QDialog& dialog) {
        auto& dlg = dynamic_cast<CDeviceDlg&>(dialog);
        auto* to = dlg.GetDlgItemAs<QComboBox>(CDeviceDlg::kNewIdCombo);
        EXPECT_EQ(to->currentText(), QStringLiteral("1"));
        to->setCurrentIndex(8);
        emit to->activated(8);
        dlg.OnOK();
        return dlg.result();
    };
    m_Dlg->OnDeviceButton();
    DrivePacing();
    EXPECT_EQ(g_CurrentDeviceId, 9);
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kDeviceIdValue), QStringLiteral("9"));
    EXPECT_EQ(g_DeviceIdTable[0], 9);

    std::vector<QString> listed;
    m_OnModal = [&listed](QDialog& dialog) {
        auto& dlg = dynamic_cast<CDeviceDlg&>(dialog);
        auto* found = dlg.GetDlgItemAs<QComboBox>(CDeviceDlg::kFoundIdCombo);
        for (int i = 0; i < found->count(); ++i)
            listed.push_back(found->itemText(i));
        EXPECT_EQ(found->currentText(), QStringLiteral("9"));
        return ReconnectWith(dlg, QStringLiteral("5"));
    };
    m_Messages.clear();
    m_Dlg->OnDeviceButton();
    EXPECT_EQ(listed, (std::vector<QString>{QStringLiteral("9"), QStringLiteral("5")}));
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kDeviceIdValue), QStringLiteral("5"));
    EXPECT_EQ(m_Dlg->m_bTransfer, 1);
    EXPECT_TRUE(m_Dlg->GetCommand().IsOpen());
    DrivePacing();
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("Successful")});
    EXPECT_EQ(m_Dlg->m_bConnected, 1);
    EXPECT_EQ(m_Dlg->m_bTransfer, 0);
}

// The status bar's fields through a session: each says what is true at each step, and no
// news outlives its cause.
TEST_F(VexoDlgConnectionTest, StatusFieldsFollowTheSessionAndNewsEndsWithItsCause) {
    ASSERT_NO_FATAL_FAILURE(StartProcessorsOneAndFive());
    const auto fields = [&] { return m_Dlg->GetStatusFields(); };
    EXPECT_EQ(fields().link, "not connected");
    EXPECT_EQ(fields().port, "");
    EXPECT_EQ(fields().deviceId, "") << "no processor chosen yet";
    EXPECT_EQ(fields().program, "Program A");

    ConnectPaced(CConnectionDlg::DirectionPcToDevice);
    // The simulator's pseudo-terminal: "pts/N", not a bare number.
    const std::string shortName = m_strPort.substr(std::string("/dev/").size());
    ASSERT_EQ(shortName.rfind("pts/", 0), 0u) << m_strPort;
    EXPECT_EQ(fields().port, shortName);
    EXPECT_EQ(fields().portPath, m_strPort);
    EXPECT_EQ(fields().deviceId, "1");
    EXPECT_EQ(fields().link, "connecting 0 of 43");
    m_Dlg->OnTimer(CVexoDlg::kTimerSender);
    PumpUntil([&] { return m_Dlg->GetCommand().IsReady(); }, 500);
    m_Dlg->OnTimer(CVexoDlg::kTimerSender);
    EXPECT_EQ(fields().link, "connecting 1 of 43");
    DrivePacing();
    EXPECT_EQ(fields().link, "connected");
    EXPECT_EQ(fields().verify, "Verified: processor matches the sent program");

    // An edit's news, then a switch to program B: the switch's news replaces it.
    m_Dlg->ChooseOutput(0);
    m_Dlg->OnCommand(ctl::kMuteOutFirst, 0);
    DrivePacing();
    m_Dlg->UndoEdit();
    EXPECT_EQ(m_Dlg->GetStatus().rfind("Undone: ", 0), 0u) << m_Dlg->GetStatus();
    m_Dlg->SwitchProgramAB();
    EXPECT_EQ(fields().program, "Program B");
    EXPECT_EQ(m_Dlg->GetStatus(), "Program B running: 0 blocks sent");
    EXPECT_EQ(fields().verify, "") << "the verification was of program A";
    DrivePacing();

    // The processor stops answering: the retry limit ends the connection and says which.
    ::kill(m_Sim->Pid(), SIGSTOP);
    m_Dlg->OnTimer(CVexoDlg::kTimerMeters);
    for (int tick = 0; tick < 2 * CVexoDlg::kMaxRetries && m_Dlg->m_bConnected != 0; ++tick) {
        m_Dlg->OnTimer(CVexoDlg::kTimerSender);
        PumpFor(10);
    }
    ::kill(m_Sim->Pid(), SIGCONT);
    ASSERT_EQ(m_Dlg->m_bConnected, 0);
    PumpFor(20);
    const std::string lost = "Processor 1 stopped answering on " + m_strPort;
    EXPECT_EQ(fields().link, "processor not answering");
    EXPECT_EQ(m_Dlg->GetStatus(), lost);
    ASSERT_TRUE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
    EXPECT_EQ(m_Details.at(m_Messages.indexOf(QStringLiteral("Unable to Open COM-Port"))),
              QString::fromStdString(lost));

    // Connected again: the loss is history.
    m_Messages.clear();
    m_Details.clear();
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    EXPECT_EQ(m_Dlg->GetStatus(), "");
    DrivePacing();
    EXPECT_EQ(fields().link, "connected");

    // Another processor on the line: ID and link follow, nothing said of the first one stays.
    m_Dlg->ShowStatus("news about processor 1");
    m_OnModal = [](QDialog& dialog) {
        return ReconnectWith(dynamic_cast<CDeviceDlg&>(dialog), QStringLiteral("5"));
    };
    m_Dlg->OnDeviceButton();
    EXPECT_EQ(fields().deviceId, "5");
    EXPECT_EQ(fields().link, "connecting 0 of 43");
    EXPECT_EQ(m_Dlg->GetStatus(), "");
    DrivePacing();
    EXPECT_EQ(fields().link, "connected");
    EXPECT_EQ(fields().port, shortName);

    // Disconnected by the operator; the Connection dialog starts where they left off.
    m_Dlg->OnConnectionButton();
    EXPECT_EQ(fields().link, "not connected");
    QString offeredPort;
    QString offeredId;
    m_OnModal = [&](QDialog& dialog) {
        auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
        offeredPort = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo)->currentText();
        offeredId = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo)->currentText();
        return int(CDlgDialog::IDCANCEL);
    };
    m_Dlg->OnConnectionButton();
    EXPECT_EQ(offeredPort.toStdString(), m_strPort);
    EXPECT_EQ(offeredId, QStringLiteral("5"));
}

// News goes by itself after its time, through the window's own timer.
TEST_F(VexoDlgConnectionTest, NewsTimesOut) {
    NewWindow();
    m_Dlg->ShowStatus("Undone: gain OUTPUT 2");
    EXPECT_TRUE(PumpUntil([&] { return m_Dlg->GetStatus().empty(); },
                          3 * CVexoDlg::kStatusTimeoutMs));
}

TEST_F(VexoDlgConnectionTest, DeviceButtonWhileDisconnectedSaysSo) {
    NewWindow();
    m_OnModal = [](QDialog& dialog) {
        auto& dlg = dynamic_cast<CDeviceDlg&>(dialog);
        dlg.OnOK();
        return dlg.result();
    };
    m_Dlg->OnDeviceButton();
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("Please Open COM-port")});
    EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
}

// The window in Fast pacing, through its own timers at the real periods against a line at
// 9600 baud: the same program arrives as in Standard pacing, and the status bar says which.
TEST_F(VexoDlgConnectionTest, FastPacingReadsWhatStandardReadsAtTheRealPeriods) {
    StartSim({"--ids", "1", "--baud"});
    std::map<bool, std::vector<Frame>> read;
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "standard");
        NewWindow();
        g_CurrentDeviceId = 1;
        m_Messages.clear();
        QAction* action = m_Dlg->GetAction(CVexoDlg::Act::FastPacing);
        ASSERT_TRUE(action->isCheckable());
        action->setChecked(fast);
        ASSERT_TRUE(m_Dlg->ConnectTo(m_strPort, CConnectionDlg::DirectionDeviceToPc));
        EXPECT_EQ(m_Dlg->GetPacing(), fast ? LinePacing::Fast : LinePacing::Standard);
        EXPECT_EQ(m_Dlg->GetStatusFields().pacing, fast ? "Fast pacing" : "");
        ASSERT_TRUE(PumpUntil([&] { return m_Messages.contains(QStringLiteral("Successful")); },
                              60000))
            << m_Messages.join('|').toStdString();
        EXPECT_EQ(Progress().GetPos(), 42);
        EXPECT_EQ(m_Dlg->m_bConnected, 1);
        for (int i = 0; i < 4; ++i)
            read[fast].push_back(m_Dlg->GetData().BuildStoreInputChannel(i, 0));
        for (int i = 0; i < 8; ++i)
            read[fast].push_back(m_Dlg->GetData().BuildStoreOutputChannel(i, 0));
        m_Dlg->OnConnectionButton(); // disconnects
        EXPECT_EQ(m_Dlg->GetStatusFields().pacing, "");
    }
    EXPECT_EQ(read[true], read[false]);
}

// The choice is kept per port for the session: back on a port, its own pacing returns.
TEST_F(VexoDlgConnectionTest, FastPacingIsRememberedPerPort) {
    NewWindow();
    QAction* action = m_Dlg->GetAction(CVexoDlg::Act::FastPacing);
    const std::string a = (m_Dir.Path() / "gone-a").string();
    const std::string b = (m_Dir.Path() / "gone-b").string();
    EXPECT_FALSE(m_Dlg->ConnectTo(a, CConnectionDlg::DirectionDeviceToPc));
    EXPECT_FALSE(action->isChecked()) << "Standard by default";
    action->setChecked(true);
    EXPECT_FALSE(m_Dlg->ConnectTo(b, CConnectionDlg::DirectionDeviceToPc));
    EXPECT_TRUE(action->isChecked()) << "a new port takes the menu's choice";
    action->setChecked(false);
    EXPECT_FALSE(m_Dlg->ConnectTo(a, CConnectionDlg::DirectionDeviceToPc));
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(m_Dlg->GetPacing(), LinePacing::Fast);
    EXPECT_FALSE(m_Dlg->ConnectTo(b, CConnectionDlg::DirectionDeviceToPc));
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(m_Dlg->GetPacing(), LinePacing::Standard);
}

struct FaultCase {
    const char* name;
    std::vector<std::string> args;
    bool completes; // "Successful", else the retry limit's end
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class VexoDlgFaultTest : public VexoDlgConnectionTest,
                         public ::testing::WithParamInterface<FaultCase> {};

TEST_P(VexoDlgFaultTest, OpeningTransferRecoversOrEndsCleanly) {
    std::vector<std::string> args = {"--ids", "1"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    StartSim(args);
    NewWindow();
    g_CurrentDeviceId = 1;
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    DrivePacing();
    if (GetParam().completes) {
        EXPECT_EQ(m_Messages, QStringList{QStringLiteral("Successful")});
        EXPECT_EQ(m_Dlg->m_bConnected, 1);
        EXPECT_EQ(Progress().GetPos(), 42);
    } else {
        EXPECT_TRUE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
        EXPECT_EQ(m_Dlg->m_bConnected, 0);
        EXPECT_EQ(m_Dlg->m_bTransfer, 0);
        EXPECT_TRUE(AllLampsDark());
        EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(
    SimulatorFaults, VexoDlgFaultTest,
    ::testing::Values(FaultCase{"noise", {"--noise"}, true},
                      FaultCase{"split", {"--split", "3"}, true},
                      FaultCase{"refused", {"--u-every", "2"}, true},
                      FaultCase{"dropped", {"--drop-every", "10"}, false},
                      FaultCase{"badChecksum", {"--bad-checksum-every", "10"}, false},
                      FaultCase{"oneStrayT", {"--stray-t", "7"}, true},
                      FaultCase{"oneWrongReply", {"--wrong-reply", "9"}, true},
                      FaultCase{"everyReplyRefused", {"--u-all"}, false},
                      FaultCase{"everyReplyStrayT", {"--stray-t", "1"}, false},
                      FaultCase{"everyReplyOfTheWrongKind", {"--wrong-reply", "1"}, false},
                      FaultCase{"shortInterfaceNames", {"--short-reply", "u"}, false},
                      FaultCase{"nameForSlot31", {"--short-reply", "S"}, false},
                      FaultCase{"echo", {"--echo"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A pulled adapter: the line hangs up and the connection ends at once, not after six ticks.
TEST_F(VexoDlgConnectionTest, HangUpEndsTheConnectionAtOnce) {
    StartSim({"--ids", "1", "--hangup-after", "5"});
    NewWindow();
    g_CurrentDeviceId = 1;
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    CCommand& cmd = m_Dlg->GetCommand();
    for (int i = 0; i < 5; ++i) {
        m_Dlg->OnTimer(CVexoDlg::kTimerSender);
        PumpUntil([&] { return cmd.IsReady(); }, 500);
    }
    m_Dlg->OnTimer(CVexoDlg::kTimerSender); // the sixth request meets a closed line
    EXPECT_TRUE(PumpUntil([&] { return m_Dlg->m_bConnected == 0; }, 3000));
    PumpFor(20);
    // Not the processor's silence: the port itself went, and the box's headline says so.
    const std::string gone = "Port " + m_strPort + " is gone";
    EXPECT_TRUE(m_Messages.contains(QString::fromStdString(gone))) << m_Messages.join("; ").toStdString();
    EXPECT_FALSE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
    EXPECT_EQ(m_Dlg->GetStatus(), gone);
    EXPECT_EQ(m_Dlg->GetStatusFields().link, "port lost");
    EXPECT_TRUE(AllLampsDark());
    EXPECT_FALSE(cmd.IsOpen());
}

// A processor that refuses every edit and store: each transfer ends at the retry limit with
// one box naming what was refused, and the connection stays up.
TEST_F(VexoDlgConnectionTest, RefusedTransferIsStoppedAndToldOnce) {
    StartSim({"--ids", "1", "--u-every", "1"});
    NewWindow();
    g_CurrentDeviceId = 1;
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    DrivePacing();
    ASSERT_EQ(m_Messages, QStringList{QStringLiteral("Successful")});
    m_Messages.clear();

    m_Dlg->StoreLiveProgram(3);
    const int ticks = DrivePacing();
    // Six tries of the first record, then nothing more of the transfer.
    EXPECT_LE(ticks, CPacer::kMaxRetries + 2);
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("The processor refused the store output 1 "
                                                     "into slot 3")});
    EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
    EXPECT_EQ(m_Dlg->m_bConnected, 1);
    EXPECT_TRUE(m_Dlg->GetCommand().IsOpen());
    EXPECT_FALSE(m_Dlg->IsVerifying());

    m_Messages.clear();
    m_Dlg->GetCommand().QueueFrame(m_Dlg->GetData().GetOut(1).BuildLimiterFrame());
    DrivePacing();
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("The processor refused the edit output 2, "
                                                     "limiter (block 2)")});
}

// The same processor at the real periods of the window's own timers: sending the console's
// program at connection is refused, and the connection ends as a failed one does.
TEST_F(VexoDlgConnectionTest, RefusedConnectionFailsAtTheRealPeriods) {
    StartSim({"--ids", "1", "--u-every", "1"});
    NewWindow();
    g_CurrentDeviceId = 1;
    ASSERT_TRUE(m_Dlg->ConnectTo(m_strPort, CConnectionDlg::DirectionPcToDevice));
    // 32 reads, then six tries of the name frame, at 200 ms each; generous for a slow machine.
    const int deadlineMs = (CTransferSequence::kConnectionFrames + CPacer::kMaxRetries + 2) *
                           CPacer::kPeriodMs * 10;
    ASSERT_TRUE(PumpUntil([&] { return !m_Messages.isEmpty(); }, deadlineMs));
    PumpFor(3 * CPacer::kPeriodMs); // no second box follows
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("Unable to Open COM-Port")});
    EXPECT_TRUE(m_Details.value(0).contains(
        QStringLiteral("refused the program name of the running settings")))
        << m_Details.value(0).toStdString();
    EXPECT_EQ(m_Dlg->m_bConnected, 0);
    EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());
}

// A search keeps the ID the operator chose when that processor answered; otherwise the first
// one found is chosen.
TEST_F(VexoDlgConnectionTest, SearchKeepsTheChosenIdWhenItAnswered) {
    StartSim({"--ids", "1,5"});
    NewWindow();
    struct Case {
        const char* chosen;
        const char* after;
    };
    for (const Case& c : {Case{"5", "5"}, Case{"3", "1"}}) {
        for (int i = 0; i < kDeviceIdCount; ++i) // no search yet: every ID is offered
            g_DeviceIdTable[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
        QString shown;
        m_OnModal = [&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
            auto* ids = dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kIdCombo);
            const int index = ids->findText(QString::fromLatin1(c.chosen));
            ids->setCurrentIndex(index);
            emit ids->activated(index);
            dlg.GetDlgItemAs<QSpinBox>(CConnectionDlg::kSearchTo)->setValue(6);
            dlg.OnSearch();
            EXPECT_TRUE(PumpUntil([&] { return !dlg.IsTimerRunning(CConnectionDlg::kSearchTimer); },
                                  20000));
            EXPECT_EQ(ids->count(), 2);
            shown = ids->currentText();
            dlg.OnCancel();
            return dlg.result();
        };
        m_Dlg->OnConnectionButton();
        EXPECT_EQ(shown, QString::fromLatin1(c.after)) << "chosen " << c.chosen;
        EXPECT_EQ(g_CurrentDeviceId, QString::fromLatin1(c.after).toInt()) << "chosen " << c.chosen;
    }
}

// Pacing belongs to a port: Fast chosen on the local line stays there, and a network port
// not used before starts at Standard.
TEST_F(VexoDlgConnectionTest, PacingIsKeptPerPortAndANewNetworkPortStartsStandard) {
    StartSim({"--ids", "1"});
    NewWindow();
    g_CurrentDeviceId = 1;
    ConnectPaced(CConnectionDlg::DirectionDeviceToPc);
    m_Dlg->GetAction(CVexoDlg::Act::FastPacing)->setChecked(true);
    ASSERT_EQ(m_Dlg->GetPacing(), LinePacing::Fast);
    struct Case {
        std::string port;
        LinePacing pacing;
    };
    // Port 9 of this host: nothing listens there, so the connection fails at once.
    for (const Case& c : {Case{"tcp://127.0.0.1:9", LinePacing::Standard},
                          Case{m_strPort, LinePacing::Fast}}) {
        m_Dlg->ConnectTo(c.port, CConnectionDlg::DirectionDeviceToPc);
        EXPECT_EQ(m_Dlg->GetPacing(), c.pacing) << c.port;
        EXPECT_EQ(m_Dlg->GetAction(CVexoDlg::Act::FastPacing)->isChecked(),
                  c.pacing == LinePacing::Fast)
            << c.port;
    }
    EXPECT_EQ(CConnectionDlg::PacingForPort({{"tcp://h:1", LinePacing::Fast}}, "tcp://h:1",
                                            LinePacing::Standard),
              LinePacing::Fast)
        << "a network port paced Fast by choice keeps it";
}

} // namespace
