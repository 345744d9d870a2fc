// The main window's side of a connection: the Connection and Device buttons, the meter and
// pacing timers, the serial notification and the end of a connection.
#include "app/CVexoDlg.h"

#include "comm/Serial/NetworkPortName.h"

#include "app/ControlIds.h"
#include "comm/CMeterPoll.h"
#include "comm/CPacer.h"
#include "comm/CReceiveSteps.h"
#include "comm/CReplyMatch.h"
#include "comm/CTransferSequence.h"
#include "comm/Serial/NetworkPortName.h"
#include "controls/CSLamp.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CDeviceDlg.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"
#include "model/ProgramBank.h"
#include "platform/CUiPlatform.h"

#include <QAbstractButton>

void CVexoDlg::ConnectConnectionButtons() {
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(ctl::kConnection)))
        connect(button, &QAbstractButton::clicked, this, [this] { OnConnectionButton(); });
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(ctl::kDevice)))
        connect(button, &QAbstractButton::clicked, this, [this] { OnDeviceButton(); });
}

void CVexoDlg::OnConnectionButton() {
    if (FleetSendBusy())
        return;
    if (m_bConnected != 0) {
        Disconnect();
        return;
    }
    CConnectionDlg dlg(m_Command, this, m_nPortNo, m_strPortName, this, m_PortLister);
    dlg.SetIdsUsedLast(m_IdsUsedLast);
    dlg.SetNetworkPorts(m_NetworkPortsUsed);
    dlg.SetPacing(m_PacingByPort, m_PaceClock.Pacing());
    if (dlg.DoModal() != CDlgDialog::IDOK)
        return;
    m_nPortNo = dlg.GetPortNo();
    if (!ConnectTo(dlg.GetPortName(), dlg.GetDirection()))
        m_nPortNo = 0;
}

bool CVexoDlg::ConnectTo(const std::string& portName, int direction) {
    if (m_bConnected != 0)
        Disconnect();
    m_strPortName = portName;
    SetFastPacing(CConnectionDlg::PacingForPort(m_PacingByPort, portName, m_PaceClock.Pacing()) ==
                  LinePacing::Fast);
    m_LinkLoss = LinkLoss::None;
    m_bLinkReady = 0;
    m_nProgressShown = 0;
    m_nRoundTripShown = -1;
    ClearVerifyResult();
    ClearStatus();
    if (!m_Command.OpenPort(m_strPortName, this)) {
        UpdateActions();
        return false;
    }
    if (IsNetworkPortName(m_strPortName)) {
        std::erase(m_NetworkPortsUsed, m_strPortName);
        m_NetworkPortsUsed.insert(m_NetworkPortsUsed.begin(), m_strPortName);
    }
    m_Command.SetMeterTarget(&m_Data);
    AbandonVerification();
    m_Command.ClearQueue();
    m_bUndoRecall = 0;
    m_bConnected = 1;
    m_nTransferStep = 0;
    m_nProgramId = 0;
    SetProgressRange(0, kTransferSteps);
    const CCommand::TransferScope transfer(m_Command);
    m_nConnectionTransfer = transfer.Id();
    const auto way = direction == CConnectionDlg::DirectionPcToDevice
                         ? CTransferSequence::Direction::PcToDevice
                         : CTransferSequence::Direction::DeviceToPc;
    m_bTransfer = CTransferSequence::QueueConnection(m_Command, m_Data, way, m_strProgramName,
                                                     m_nTransferStep)
                      ? 1
                      : 0;
    if (way == CTransferSequence::Direction::PcToDevice) {
        m_pCurIn = &m_Data.GetIn(m_nCurIn);
        m_pCurOut = &m_Data.GetOut(m_nCurOut);
        VerifyAfterSend(0, m_Data);
        JournalProgram("write", 0, m_strProgramName,
                       m_bFileLoaded != 0 ? m_szDiaOpenPath.string() : std::string());
        JournalTake();
    }
    SetTimer(kTimerMeters, CMeterPoll::kPeriodMs);
    SetTimer(kTimerSender, CPacer::kPeriodMs);
    m_bPaceHastened = false;
    m_IdsUsedLast[m_strPortName] = g_CurrentDeviceId;
    UpdateActions();
    emit StatusChanged();
    return true;
}

void CVexoDlg::Disconnect() {
    if (!m_Command.ClosePort()) {
        CUiPlatform::MessageBox(this, QString::fromUtf8("正在传输数据，稍后关闭"));
        return;
    }
    m_bConnected = 0;
    AbandonVerification();
    SetAllLampsDark();
    SetConnectionIndicator(false);
    SetProgressPos(0);
    KillTimer(kTimerMeters);
    KillTimer(kTimerSender);
    m_LinkLoss = LinkLoss::None;
    ClearStatus();
    UpdateActions();
}

void CVexoDlg::OnDeviceButton() {
    if (FleetSendBusy())
        return;
    CDeviceDlg dlg(this);
    if (dlg.DoModal() != CDlgDialog::IDOK)
        return;
    if (m_bConnected == 0) {
        CUiPlatform::MessageBox(this, QStringLiteral("Please Open COM-port"));
        return;
    }
    if (dlg.GetMode() == CDeviceDlg::ModeChangeId) {
        m_Command.QueueChangeDeviceId(dlg.GetNewId());
        m_SendJournal.SetPort(m_strPortName);
        m_SendJournal.ProgramSent("set-id", 0, {}, {}, std::to_string(g_CurrentDeviceId),
                                  std::to_string(dlg.GetNewId()));
        ShowJournalError();
        return;
    }
    m_bConnected = 1;
    m_bUndoRecall = 0;
    m_nTransferStep = 0;
    SetProgressRange(0, kTransferSteps);
    AbandonVerification();
    const CCommand::TransferScope transfer(m_Command);
    m_nConnectionTransfer = transfer.Id();
    CTransferSequence::QueueReconnect(m_Command, m_Data, dlg.GetReconnectId(), m_nTransferStep);
    m_bTransfer = 1;
    // Another processor: nothing said about the last one holds for it.
    m_bLinkReady = 0;
    m_nProgressShown = 0;
    ClearVerifyResult();
    ClearStatus();
    UpdateActions();
    ShowDeviceId();
}

void CVexoDlg::ShowDeviceId() {
    if (m_bConnected != 0)
        m_IdsUsedLast[m_strPortName] = g_CurrentDeviceId;
    SetItemText(ctl::kDeviceIdValue, QString::number(g_CurrentDeviceId));
    emit StatusChanged();
}

void CVexoDlg::OnTimer(int id) {
    if (m_bConnected == 0)
        return;
    if (id == kTimerMeters) {
        CMeterPoll::Tick(m_Command, m_Data);
        for (int i = 0; i < CAudio_Data::kMeterCount; ++i)
            m_Meter[static_cast<std::size_t>(i)]->SetLevel(m_Data.GetMeter(i));
        UpdateLineHealth();
        UpdateRoundTrip();
        return;
    }
    if (id != kTimerSender)
        return;
    const PaceResult r = CPacer::Tick(m_Command);
    m_PaceClock.TickRan(m_Command);
    if (m_bPaceHastened) {
        // Back to the full period: from this tick on it is the deadline for the reply.
        m_bPaceHastened = false;
        if (m_bConnected != 0)
            SetTimer(kTimerSender, CPacer::kPeriodMs);
    }
    if (r.progress)
        SetProgressPos(r.progressStep);
    if (r.lastSent) {
        m_bLinkReady = 1;
        UpdateActions();
        emit StatusChanged();
        if (IsVerifying()) {
            // Sent is not done: the read-back gives the one answer.
            m_bSuccessOwed = 1;
            if (m_bConnected != 0)
                SetConnectionIndicator(true);
        } else {
            PostSuccessful();
        }
    }
    if (r.refused)
        OnTransferRefused(r);
    if (!r.gaveUp)
        return;
    if (r.echo)
        DisconnectAfterFailure(LinkLoss::NotAnswering,
                               QStringLiteral("The line echoes what is sent (a loopback or a "
                                              "half-duplex adapter without echo suppression)."));
    else if (!r.reply.empty())
        DisconnectAfterFailure(
            LinkLoss::NotAnswering,
            QString::fromStdString(
                "No usable answer to the " + CReplyMatch::DescribeRequest(r.request) + ": " +
                CReplyMatch::DescribeReply(r.reply, r.request) + " came back instead."));
    else
        DisconnectAfterFailure(LinkLoss::NotAnswering);
}

void CVexoDlg::PostSuccessful() {
    // Posted, so the timers keep pacing and metering while the box is open. A connection
    // that failed meanwhile keeps its indicator off.
    CUiPlatform::PostMessageBox(this, QStringLiteral("Successful"), QMessageBox::NoIcon, QString(),
                                [this] {
                                    if (m_bConnected != 0)
                                        SetConnectionIndicator(true);
                                });
}

void CVexoDlg::OnTransferRefused(const PaceResult& r) {
    const QString what = QString::fromStdString(CReplyMatch::DescribeRequest(r.request));
    if (r.transfer != 0 && r.transfer == m_nConnectionTransfer) {
        CPacer::GiveUp(m_Command);
        DisconnectAfterFailure(LinkLoss::NotAnswering,
                               QStringLiteral("The processor refused the %1.").arg(what));
        return;
    }
    // A refused live read was dropped whole: edits may go out again.
    if (r.request.size() > frame::kCodePos && r.request[frame::kCodePos] == frame::kReadLive)
        m_bTransfer = 0;
    SetProgressPos(0);
    if (m_pReadBack && !m_Command.HasQueuedReadBack()) {
        m_bSuccessOwed = 0; // the refusal box is the answer
        m_Command.SetReadBack(nullptr);
        m_pReadBack.reset();
        ShowVerifyResult("Verification stopped: the processor refused part of the transfer");
    }
    if (m_bRefusalShown)
        return;
    m_bRefusalShown = true;
    // Posted: a box from inside a timer handler would stop that timer while it is open.
    CUiPlatform::PostMessageBox(
        this, QStringLiteral("The processor refused the %1").arg(what), QMessageBox::Warning,
        QStringLiteral("It answered 'U' (not accepted) at every try; the rest of this transfer "
                       "was not sent."),
        [this] { m_bRefusalShown = false; });
}

void CVexoDlg::DisconnectAfterFailure(LinkLoss why, const QString& detail) {
    // The queue is empty and the port closed already (the pacer's give-up).
    const std::string newsBefore = GetStatus();
    m_bConnected = 0;
    AbandonVerification();
    SetConnectionIndicator(false);
    m_bTransfer = 0;
    SetProgressPos(0);
    SetAllLampsDark();
    UpdateLineHealth(); // the damage that ended the connection, if any, stays told
    KillTimer(kTimerMeters);
    KillTimer(kTimerSender);
    m_LinkLoss = why;
    // What is known, and no more: a silent network line may be the link as well as the unit.
    const bool network = IsNetworkPortName(m_strPortName);
    const std::string id = std::to_string(g_CurrentDeviceId);
    std::string what;
    if (why == LinkLoss::PortGone)
        what = network ? "The network link to " + m_strPortName + " dropped"
                       : "Port " + m_strPortName + " is gone";
    else
        what = network ? "No answer from processor " + id + " over " + m_strPortName +
                             " (the processor or the network link)"
                       : "Processor " + id + " stopped answering on " + m_strPortName;
    // A verification cut short or the damage that ended the link is told already; the link
    // field and the box's detail say the rest.
    const bool damageTold = !m_strLineHealthShown.empty() && GetStatus() == m_strLineHealthShown;
    if (GetStatus() == newsBefore && !damageTold)
        ShowStatus(what, true);
    UpdateActions();
    // Posted: a box from inside a timer handler would stop that timer while it is open. Six
    // silent ticks keep their fixed headline; a line that went away says so in its own.
    if (why == LinkLoss::PortGone) {
        CUiPlatform::PostMessageBox(
            this, QString::fromStdString(what), QMessageBox::NoIcon,
            detail.isEmpty() ? QStringLiteral("The connection has ended.") : detail);
        return;
    }
    CUiPlatform::PostMessageBox(this, QStringLiteral("Unable to Open COM-Port"),
                                QMessageBox::NoIcon,
                                detail.isEmpty() ? QString::fromStdString(what)
                                                 : QString::fromStdString(what) + ".\n" + detail);
}

void CVexoDlg::OnSerialNotify(std::uint32_t wParam, std::intptr_t) {
    const ReceiveResult r =
        CReceiveSteps::Handle(m_Command, wParam, m_Data, m_strSlotName, m_nProgramId != 0);
    if (r.showDeviceId)
        ShowDeviceId();
    if (r.liveTakenOver) {
        m_strProgramNameEdit = m_Data.GetName();
        SetItemText(ctl::kProgramName, QString::fromStdString(m_strProgramNameEdit));
        SetItemText(ctl::kProgramId, QStringLiteral("Program ID:%1").arg(m_nProgramId));
        ReloadPage();
        OnLiveReadTaken();
        JournalTake();
        if (m_bConnected == 0) {
            m_bConnected = 1;
            SetConnectionIndicator(true);
        }
        m_bTransfer = 0;
        m_bLinkReady = 1;
        UpdateActions();
        emit StatusChanged();
    }
    if (r.lineLost && m_bConnected != 0) {
        // The adapter is gone: end at once the way six silent ticks would.
        CPacer::GiveUp(m_Command);
        DisconnectAfterFailure(LinkLoss::PortGone);
    }
    CheckReadBack();
    if (m_bConnected != 0 && IsTimerRunning(kTimerSender))
        if (const auto delay = m_PaceClock.HastenAfterReceive(m_Command)) {
            m_bPaceHastened = true;
            SetTimer(kTimerSender, *delay);
        }
}

void CVexoDlg::OnLastProgramRead() {
    CTransferSequence::NameBank(ProgramBank(), m_strSlotName);
}

void CVexoDlg::OnDeviceIdConfirmed() {
    ShowDeviceId();
}
