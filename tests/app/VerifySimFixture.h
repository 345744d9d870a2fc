#pragma once

// The window against a dspsim on a pty, for the verified-sending and A/B tests: the port is
// opened directly and the window marked connected, as the connection sequence leaves it.

#include "QtTestApp.h"
#include "WindowPacing.h"

#include "app/CVexoDlg.h"
#include "dialogs/CVerifyDlg.h"
#include "model/DeviceIds.h"
#include "model/ProgramBank.h"
#include "platform/CUiPlatform.h"
#include "sim/SimClient.h"

#include <QCoreApplication>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace verifytest {

namespace fs = std::filesystem;
using simtest::Bytes;

inline Bytes PayloadOf(const Frame& frame) {
    const std::size_t n = frame.at(6);
    return Bytes(frame.begin() + 7, frame.begin() + 7 + static_cast<std::ptrdiff_t>(n));
}

// The rows of a Verify dialog, cell texts joined by '|'.
inline std::vector<std::string> Rows(const CVerifyDlg& dlg) {
    std::vector<std::string> rows;
    const QTableWidget& t = dlg.GetTable();
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.item(r, c)->text();
        rows.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return rows;
}

class SimWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        // Every Verify dialog is recorded and answered with m_nAnswer.
        CUiPlatform::SetModalHandler([this](QDialog& d) {
            auto* dlg = dynamic_cast<CVerifyDlg*>(&d);
            if (dlg == nullptr)
                return int(CDlgDialog::IDCANCEL);
            m_Dialogs.push_back(Rows(*dlg));
            if (!m_strShot.empty()) {
                d.show();
                d.grab().save(QString::fromStdString(m_strShot));
                d.hide();
            }
            return m_nAnswer;
        });
        ProgramBank() = ProgramBankArray{};
    }
    void TearDown() override {
        m_Dlg.reset();
        m_sim.reset();
        ProgramBank() = ProgramBankArray{};
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
    }

    // Starts the simulator (with extra options) and a window connected to it.
    void Start(std::vector<std::string> args = {}, bool openPort = true) {
        args.insert(args.end(), {"--ids", "1", "--log", LogPath().string()});
        ASSERT_TRUE(simtest::StartSim(m_Dir, args, m_sim, m_strPath));
        m_Dlg = std::make_unique<CVexoDlg>();
        if (!openPort)
            return;
        ASSERT_TRUE(m_Dlg->GetCommand().OpenPort(m_strPath, m_Dlg.get()));
        m_Dlg->m_bConnected = 1;
    }
    fs::path LogPath() const { return m_Dir.Path() / "frames.log"; }

    // Paces the queue as timer 2 does, each tick once the reply is in (or 200 ms passed), then
    // lets posted work (the Verify dialog) run; again while that queued more.
    void Drain() {
        CCommand& command = m_Dlg->GetCommand();
        for (int round = 0; round < 4; ++round) {
            PaceQueueByHand(*m_Dlg, 4000);
            QCoreApplication::processEvents();
            if (command.IsQueueEmpty())
                return;
        }
    }

    // The simulator's memory, asked on the line once the console let go of it.
    std::unique_ptr<simtest::Line> Release() {
        m_Dlg->GetCommand().ClosePort();
        m_Dlg->m_bConnected = 0;
        return std::make_unique<simtest::Line>(m_strPath);
    }

    // The processor's running settings equal the console's live program, channel by channel.
    void ExpectRunning(simtest::Line& line, CAudio_Data& program, int slot = 0) {
        for (int ch = 0; ch < 12; ++ch) {
            const Frame record = ch < 4 ? program.BuildStoreInputChannel(ch, 0)
                                        : program.BuildStoreOutputChannel(ch - 4, 0);
            const auto request = slot == 0 ? simtest::ReadLive(1, 0, std::uint8_t(ch))
                                           : simtest::ReadStored(1, std::uint8_t(slot),
                                                                 std::uint8_t(ch));
            auto answer = line.Ask(request);
            ASSERT_TRUE(answer) << "channel " << ch;
            Bytes expected = PayloadOf(record);
            Bytes got = answer->payload;
            if (ch < 4) // the input's spare byte is the processor's own
                expected.at(11) = got.at(11) = 0;
            EXPECT_EQ(got, expected) << "slot " << slot << " channel " << ch;
        }
    }

    // Incoming frames of the simulator's log as "code:slot:channel:item", in order.
    std::vector<std::string> IncomingFrames() const {
        return simtest::LoggedRequests(LogPath(), true);
    }
    std::size_t CountIncoming(char code) const {
        std::size_t n = 0;
        for (const std::string& f : IncomingFrames())
            n += f[0] == code ? 1 : 0;
        return n;
    }

    simtest::TempDir m_Dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<CVexoDlg> m_Dlg;
    QStringList m_Messages;
    std::vector<std::vector<std::string>> m_Dialogs;
    int m_nAnswer = CDlgDialog::IDCANCEL;
    std::string m_strShot;
};

} // namespace verifytest
