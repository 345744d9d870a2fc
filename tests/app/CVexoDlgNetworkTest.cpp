// The window on a line in another room: dspsim behind a real ser2net on localhost, reached as
// rfc2217://127.0.0.1:PORT through the Connection dialog, at the real timer periods.
#include "QtTestApp.h"
#include "WindowPacing.h"
#include "sim/Ser2netServer.h"
#include "sim/SimClient.h"

#include "app/CVexoDlg.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CTrafficMonitor.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

constexpr int kOutputRecord = 62;
// A connection read is 44 frames at 200 ms; a slow machine gets ample room on top.
constexpr int kConnectBoundMs = 60000;
// The retry limit's span: a hang-up must end the session well within it.
constexpr int kAtOnceMs = (CVexoDlg::kMaxRetries + 1) * CVexoDlg::kSenderPeriodMs;

class VexoDlgNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strSer2net = nettest::FindProgram("ser2net");
        if (m_strSer2net.empty())
            GTEST_SKIP() << "ser2net is not installed (apt-get install ser2net)";
        QtTestApp();
        g_CurrentDeviceId = 1;
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
                m_Messages << text;
                m_Details << detail;
            });
    }
    void TearDown() override {
        m_Dlg.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        g_CurrentDeviceId = 1;
    }

    // dspsim (answering late by replyDelayMs, as a far network would) behind ser2net.
    void Serve(int replyDelayMs) {
        ASSERT_TRUE(simtest::StartSim(m_Dir, {"--reply-delay", std::to_string(replyDelayMs)}, m_Sim,
                                      m_strLocal));
        const int port = nettest::FreePort();
        m_Server = std::make_unique<nettest::Ser2net>(m_strSer2net, m_Dir.Path(), m_strLocal,
                                                      std::vector<nettest::Ser2net::Accepter>{
                                                          {"telnet(rfc2217),tcp", port}});
        ASSERT_TRUE(m_Server->Ready()) << simtest::ReadText(m_Dir.Path() / "ser2net.log");
        m_strHost = "127.0.0.1:" + std::to_string(port);
        m_strPort = "rfc2217://" + m_strHost;
        m_Dlg = std::make_unique<CVexoDlg>();
        m_Dlg->SetPortLister([] { return std::vector<CPortEntry>{}; });
    }

    // The Connection dialog with the port typed in, confirmed with OK.
    void ConnectByTyping(const std::string& typed) {
        CUiPlatform::SetModalHandler([&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CConnectionDlg&>(dialog);
            dlg.GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo)
                ->setEditText(QString::fromStdString(typed));
            dlg.OnOK();
            return dlg.result();
        });
        m_Dlg->OnConnectionButton();
    }

    simtest::TempDir m_Dir;
    std::string m_strSer2net;
    std::unique_ptr<simtest::SimProcess> m_Sim;
    std::unique_ptr<nettest::Ser2net> m_Server;
    std::string m_strLocal;
    std::string m_strHost;
    std::string m_strPort;
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
    QStringList m_Details;
};

// 150 ms added to every reply: the opening read and a live edit go through at the real periods
// without the retry limit; the status bar names the host and the round trip. Then the server
// goes away in the middle of the meter polling: the session ends at once, as a pulled adapter
// ends it, and the window answers.
TEST_F(VexoDlgNetworkTest, FarLineConnectsEditsAndEndsAtOnceWhenTheServerGoes) {
    ASSERT_NO_FATAL_FAILURE(Serve(150));
    ConnectByTyping(m_strPort);
    ASSERT_EQ(m_Dlg->m_bConnected, 1) << m_Messages.join("; ").toStdString()
                                      << m_Details.join("; ").toStdString();
    ASSERT_TRUE(PumpUntil([&] { return m_Dlg->GetStatusFields().link == "connected" &&
                                       m_Dlg->m_bTransfer == 0; },
                          kConnectBoundMs))
        << m_Dlg->GetStatusFields().link;
    EXPECT_FALSE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
    const auto fields = m_Dlg->GetStatusFields();
    EXPECT_EQ(fields.port.rfind(m_strPort + " · ", 0), 0u) << fields.port;
    EXPECT_NE(fields.port.find(" ms round trip"), std::string::npos) << fields.port;
    EXPECT_GE(m_Dlg->GetCommand().GetRoundTripMs(), 150);
    m_Dlg->OnMonitorButton();
    EXPECT_TRUE(m_Dlg->GetTrafficMonitor()->GetSummary().startsWith(QString::fromStdString(m_strPort)))
        << m_Dlg->GetTrafficMonitor()->GetSummary().toStdString();

    // A live edit through the send gate, at the real pacing.
    const int out = m_Dlg->m_nCurOut;
    m_Dlg->m_pCurOut = &m_Dlg->GetData().GetOut(out); // as selecting the output page does
    m_Dlg->m_pCurOut->SetGain(123);
    const std::size_t sent = m_Dlg->GetCommand().GetFramesChecked();
    m_Dlg->SendOutputBlock(m_Dlg->m_pCurOut->GetSettingsBlock());
    EXPECT_FALSE(m_Dlg->GetCommand().IsQueueEmpty());
    ASSERT_TRUE(PumpUntil([&] { return m_Dlg->GetCommand().IsQueueEmpty() &&
                                       m_Dlg->GetCommand().IsReady(); },
                          kConnectBoundMs));
    EXPECT_GT(m_Dlg->GetCommand().GetFramesChecked(), sent);

    m_Server->Kill();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PumpUntil([&] { return m_Dlg->m_bConnected == 0; }, kConnectBoundMs));
    EXPECT_LT(clock.elapsed(), kAtOnceMs) << "ended by the retry limit, not the hang-up";
    // The box says what happened: the link dropped, not that a port could not be opened.
    const QString dropped =
        QString::fromStdString("The network link to " + m_Dlg->GetPortName() + " dropped");
    PumpUntil([&] { return m_Messages.contains(dropped); }, kAtOnceMs);
    EXPECT_TRUE(m_Messages.contains(dropped)) << m_Messages.join("; ").toStdString();
    EXPECT_FALSE(m_Messages.contains(QStringLiteral("Unable to Open COM-Port")));
    EXPECT_NE(dropped.toStdString().find(m_strHost), std::string::npos) << dropped.toStdString();
    EXPECT_EQ(m_Dlg->GetStatus(), dropped.toStdString());
    EXPECT_EQ(m_Dlg->GetStatusFields().link, "port lost");
    EXPECT_FALSE(m_Dlg->GetCommand().IsOpen());

    // The processor holds what the window holds, the edit included: read on the local line.
    simtest::Line line(m_strLocal);
    ASSERT_TRUE(line.IsOpen());
    const auto reply = line.Ask(simtest::ReadLive(1, 0, static_cast<std::uint8_t>(4 + out)));
    ASSERT_TRUE(reply);
    const Frame mine = m_Dlg->GetData().BuildStoreOutputChannel(out, 0);
    ASSERT_EQ(reply->payload.size(), static_cast<std::size_t>(kOutputRecord));
    for (std::size_t i = 0; i < reply->payload.size(); ++i)
        EXPECT_EQ(reply->payload[i], mine.at(7 + i)) << "byte " << i;
    EXPECT_EQ(m_Dlg->GetData().GetOut(out).GetGain(), 123);
}

// What is typed into the port list is checked before OK; a network port used before is listed,
// an unverified one marked.
TEST_F(VexoDlgNetworkTest, TypedPortIsCheckedAndUsedPortsAreListed) {
    ASSERT_NO_FATAL_FAILURE(Serve(0));
    struct Row {
        const char* typed;
        const char* box; // the start of the refusal
    };
    const Row rows[] = {
        {"rack1:3001", "Type a network port as tcp://HOST:PORT"},
        {"rfc2217://rack1", "Not a network port: the port number is missing"},
        {"tls://rack1:3001?verify=maybe", "Not a network port: unknown option"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        m_Messages.clear();
        ConnectByTyping(row.typed);
        EXPECT_EQ(m_Dlg->m_bConnected, 0);
        ASSERT_FALSE(m_Messages.isEmpty());
        EXPECT_TRUE(m_Messages.front().startsWith(QString::fromLatin1(row.box)))
            << m_Messages.front().toStdString();
    }
    ConnectByTyping(m_strPort);
    ASSERT_EQ(m_Dlg->m_bConnected, 1) << m_Details.join("; ").toStdString();
    m_Dlg->GetCommand().ClosePort();
    m_Dlg->m_bConnected = 0;

    CConnectionDlg dlg(m_Dlg->GetCommand(), m_Dlg.get(), 0, m_strPort, m_Dlg.get(),
                       [] { return std::vector<CPortEntry>{}; });
    dlg.SetNetworkPorts({m_strPort, "tls://rack1:3002?verify=off"});
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto& shown = dynamic_cast<CConnectionDlg&>(d);
        auto* ports = shown.GetDlgItemAs<QComboBox>(CConnectionDlg::kPortCombo);
        EXPECT_EQ(ports->count(), 2);
        EXPECT_EQ(ports->itemText(1), QStringLiteral("tls://rack1:3002?verify=off (unverified)"));
        // Typing describes what is typed; choosing from the list again describes that entry.
        auto* details = shown.findChild<QLabel*>(QStringLiteral("portDetails"));
        ports->lineEdit()->clear();
        QTest::keyClicks(ports->lineEdit(), QStringLiteral("rfc2217://rack9:2217"));
        EXPECT_EQ(details->text(), QStringLiteral("Network line to rack9:2217"));
        QTest::keyClicks(ports->lineEdit(), QStringLiteral("x"));
        EXPECT_TRUE(details->text().startsWith(QStringLiteral("Type a network port")));
        ports->setCurrentIndex(0);
        // Chosen from the list, not typed: taken as listed.
        shown.OnOK();
        return shown.result();
    });
    ASSERT_EQ(dlg.DoModal(), CDlgDialog::IDOK);
    EXPECT_EQ(dlg.GetPortName(), m_strPort);
}

} // namespace
