// The live program sent to several processors, each read first and put back on a failure.
#include "app/CVexoDlg.h"

#include "journal/CJournal.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <filesystem>
#include <system_error>

// The send dialog is built once and reused. Its first callback starts a run, and its second stops
// the run if there is one.
void CVexoDlg::OnFleetSendButton() {
    if (!m_pFleetSendDlg) {
        m_pFleetSendDlg = std::make_unique<CFleetSendDlg>(
            [this](const std::vector<int>& ids, bool keepGoing) { StartFleetSend(ids, keepGoing); },
            [this] {
                if (m_pFleetRun)
                    m_pFleetRun->Stop();
            },
            this);
    }
    // Device IDs that are zero are left out of the list.
    std::vector<int> found;
    for (const std::uint16_t id : g_DeviceIdTable)
        if (id != 0)
            found.push_back(id);
    // Before any search every ID is listed: ticking from 250 would hide the ones that answer.
    if (found.size() == g_DeviceIdTable.size())
        found.clear();
    m_pFleetSendDlg->SetFoundIds(found);
    m_pFleetSendDlg->Open();
}

// Returns false when no run exists or the run has ended. Otherwise it tells the operator and
// returns true.
bool CVexoDlg::FleetSendBusy() {
    if (!m_pFleetRun || !m_pFleetRun->Running())
        return false;
    CUiPlatform::MessageBox(this, tr("The program is being sent to several processors; wait "
                                     "until that has ended or stop it."));
    return true;
}

// The checks run in this order. A run already going is ignored without a word. With no port
// remembered, the operator is told to connect first. A live connection is closed, and the send is
// refused if it stays open.
void CVexoDlg::StartFleetSend(const std::vector<int>& ids, bool keepGoing) {
    CFleetSendDlg& dlg = *m_pFleetSendDlg;
    if (m_pFleetRun && m_pFleetRun->Running())
        return;
    if (m_strPortName.empty()) {
        dlg.ShowSummary(tr("Connect once first: the program goes out on that connection's port."));
        return;
    }
    // The units are sent to one at a time on a port of their own.
    if (m_bConnected != 0)
        Disconnect();
    // Disconnect can leave the connection up while a transfer is still running, so the flag is
    // checked a second time.
    if (m_bConnected != 0) {
        dlg.ShowSummary(tr("A transfer is still going; send again once it has finished."));
        return;
    }
    CFleetSendRun::Request request;
    request.port = m_strPortName;
    request.pacing = GetPacing();
    request.ids = ids;
    request.keepGoing = keepGoing;
    // The folder for what each unit held before is created here. A failure to create it is caught
    // in ec and does not stop the run.
    request.beforeDir = CJournal::DefaultFolder();
    std::error_code ec;
    std::filesystem::create_directories(request.beforeDir, ec);
    // The run object and its five signal connections are made only once, on the first send. Later
    // sends reuse them, so each signal still reaches a single handler.
    if (!m_pFleetRun) {
        m_pFleetRun = std::make_unique<CFleetSendRun>();
        connect(m_pFleetRun.get(), &CFleetSendRun::Phase, this, [this](int id, const QString& phase) {
            m_pFleetSendDlg->ShowUnit(id, phase);
        });
        connect(m_pFleetRun.get(), &CFleetSendRun::Progress, this,
                [this](const QString& label, int step, int top) {
                    m_pFleetSendDlg->ShowProgress(label, step, top);
                });
        connect(m_pFleetRun.get(), &CFleetSendRun::Warning, this,
                [this](const QString& text) { m_pFleetSendDlg->ShowWarning(text); });
        connect(m_pFleetRun.get(), &CFleetSendRun::UnitDone, this,
                [this](int id, int state, const QString& why) { OnFleetUnitDone(id, state, why); });
        connect(m_pFleetRun.get(), &CFleetSendRun::Finished, this,
                [this](bool allChanged) { OnFleetSendFinished(allChanged); });
    }
    dlg.SetRunning(true);
    dlg.ShowSummary(tr("Reading every unit first..."));
    // The dialog is set running before Start, so its state is already right when the first signals
    // arrive.
    m_pFleetRun->Start(request, m_Data);
}

// The unit's state comes as an int and is cast back to FleetUnitState to look up its text.
void CVexoDlg::OnFleetUnitDone(int id, int state, const QString& why) {
    const auto s = static_cast<FleetUnitState>(state);
    m_pFleetSendDlg->ShowUnit(id, QString::fromUtf8(CFleetRun::StateText(s)), why);
}

// The note to connect again is added to both outcomes, because StartFleetSend closed the
// connection.
void CVexoDlg::OnFleetSendFinished(bool allChanged) {
    m_pFleetSendDlg->SetRunning(false);
    const QString reconnect = tr(" Connect again to go on editing.");
    m_pFleetSendDlg->ShowSummary(
        (allChanged ? tr("Every unit holds the program, checked by read-back.")
                    : tr("Not every unit took the program: see each unit's state. What each held "
                         "before is kept in %1.")
                          .arg(QString::fromStdString(CJournal::DefaultFolder().string()))) +
        reconnect);
}
