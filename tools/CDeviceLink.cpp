/*
 * Runs one command's exchange with a processor on a serial port through a CEventLoop. The serial
 * layer posts notifications into the loop, where OnNotification parses them. Timers drive either
 * transfer pacing, search polling or meter polling. Each Run method starts its timers, blocks in
 * m_Loop.Run until some handler calls Quit with a result code, then stops its timers and maps that
 * code to an Outcome. Open must have succeeded first; otherwise a Run returns PortFailed.
 * Callbacks from the command layer set flags (bank complete, ID confirmed, line lost, failed
 * frames) that callers read after a run.
 */
#include "tools/CDeviceLink.h"

#include "comm/CDeviceSearch.h"
#include "comm/CMeterPoll.h"
#include "comm/CPacer.h"
#include "comm/CReceiveSteps.h"
#include "model/ProgramBank.h"
#include "tools/CTextUtil.h"

namespace {
// Private result codes handed to m_Loop.Quit. ToOutcome turns them, and the loop's own
// kInterrupted, back into an Outcome.
constexpr int kDone = 0;
constexpr int kGaveUp = 1;
constexpr int kRefused = 2;
constexpr int kEchoed = 3;

CDeviceLink::Outcome ToOutcome(int result) {
    switch (result) {
    case CEventLoop::kInterrupted:
        return CDeviceLink::Outcome::Interrupted;
    case kDone:
        return CDeviceLink::Outcome::Done;
    case kRefused:
        return CDeviceLink::Outcome::Refused;
    case kEchoed:
        return CDeviceLink::Outcome::Echoed;
    // Any other code, kGaveUp included, counts as GaveUp.
    default:
        return CDeviceLink::Outcome::GaveUp;
    }
}
} // namespace

CDeviceLink::CDeviceLink(IRunObserver& observer) : m_Observer(observer), m_Loop(&observer) {}

CDeviceLink::~CDeviceLink() {
    Close();
}

bool CDeviceLink::Open(const std::string& port, std::string& error) {
    // Cleared so that a detail left from an earlier failed open is not reported again.
    m_strOpenError.clear();
    // While OpenPort runs it may call OnOpenPortFailed, which stores the system's detail in
    // m_strOpenError. That detail is then worked into the message.
    if (!m_Command.OpenPort(port, this)) {
        // The console's own text, then what the system said about this port.
        error = "Unable to open COM-port: " +
                (m_strOpenError.empty() ? port + ": the line could not be set up"
                                        : CTextUtil::InFile(port, m_strOpenError));
        // Closes whatever part of the port the failed open left set up.
        m_Command.ClosePort();
        return false;
    }
    m_Command.SetMeterTarget(&m_Live);
    // Notifications are handled only once the port is open. RunMeters later swaps this handler for
    // its own.
    m_Loop.SetNotificationHandler([this](std::uint32_t event) { OnNotification(event); });
    return true;
}

void CDeviceLink::Close() {
    m_Loop.StopAllTimers();
    m_Command.ClosePort();
}

void CDeviceLink::PostSerialNotification(std::uint32_t wParam, std::intptr_t) {
    // Only the event code is posted. Handling then runs on the loop's next turn instead of inside
    // the serial layer's call.
    m_Loop.Post(wParam);
}

void CDeviceLink::OnLastProgramRead() {
    // Called by the command layer after the last stored program arrives. It names the slots from
    // the received bank before BankComplete turns true.
    CTransferSequence::NameBank(ProgramBank(), m_SlotNames);
    m_bBankComplete = true;
}

void CDeviceLink::OnDeviceIdConfirmed() {
    m_bIdConfirmed = true;
}

void CDeviceLink::OnOpenPortFailed(long, const std::string& detail) {
    m_strOpenError = detail;
}

void CDeviceLink::OnSearchAnswered() {
    // Ending here closes the port while the parser is still dispatching, as the dialog does;
    // the loop sees the search done at its next turn.
    m_Loop.Quit(kDone);
}

bool CDeviceLink::Drained() const {
    // Nothing is waiting to be sent and no frame is still awaiting its reply.
    return m_Command.IsQueueEmpty() && m_Command.IsReady();
}

void CDeviceLink::OnNotification(std::uint32_t event) {
    const ReceiveResult r = CReceiveSteps::Handle(m_Command, event, m_Live, m_SlotNames, false);
    // A lost line ends the run at once as GaveUp, with LineLost set so callers can tell it from
    // silence.
    if (r.lineLost && m_Command.IsOpen()) {
        // Six more ticks of failing writes would only delay the same end.
        CPacer::GiveUp(m_Command);
        m_bLineLost = true;
        m_Loop.Quit(kGaveUp);
        return;
    }
    if (!m_Command.IsOpen())
        return;
    // During a search, completion is judged by the search state; otherwise the run is done once
    // the queue has drained.
    if (m_bSearching ? CDeviceSearch::IsDone(m_Command) : Drained()) {
        m_Loop.Quit(kDone);
        return;
    }
    // Only while a transfer's pacing timer exists. The pace clock may return a shorter delay after
    // a reply, and the timer's next tick is then fired after that delay.
    if (m_nPaceTimer != 0)
        if (const auto delay = m_PaceClock.HastenAfterReceive(m_Command))
            m_Loop.FireIn(m_nPaceTimer, *delay);
}

PaceResult CDeviceLink::PaceTick() {
    const PaceResult r = CPacer::Tick(m_Command);
    m_PaceClock.TickRan(m_Command);
    return r;
}

void CDeviceLink::EndOnPace(const PaceResult& r) {
    // Ticks that neither gave up nor were refused leave the loop running.
    if (!r.gaveUp && !r.refused)
        return;
    m_FailedRequest = r.request;
    m_FailedReply = r.reply;
    // A command is one transfer: what the processor refused leaves it incomplete.
    m_Loop.Quit(r.echo ? kEchoed : r.refused ? kRefused : kGaveUp);
}

CDeviceLink::Outcome CDeviceLink::RunTransfer(int top, const ProgressFn& progress) {
    if (!m_Command.IsOpen())
        return Outcome::PortFailed;
    const auto tick = [&] {
        const PaceResult r = PaceTick();
        // Progress is reported only on ticks that moved it.
        if (r.progress && progress)
            progress(r.progressStep, top);
        EndOnPace(r);
    };
    // The first frame goes out at once; the timer paces the rest.
    tick();
    // If the first frame already left nothing queued and nothing unanswered, the run ends without
    // starting the loop. The final progress(top, top) is then not called.
    if (Drained())
        return Outcome::Done;
    m_nPaceTimer = m_Loop.StartTimer(CPacer::kPeriodMs, tick);
    const int result = m_Loop.Run();
    // Resetting m_nPaceTimer stops OnNotification from rescheduling a timer that no longer exists.
    m_Loop.StopTimer(m_nPaceTimer);
    m_nPaceTimer = 0;
    if (result == kDone && progress)
        progress(top, top);
    return ToOutcome(result);
}

CDeviceLink::Outcome CDeviceLink::RunSearch(std::uint8_t from, std::uint8_t to,
                                            const ProgressFn& progress,
                                            std::vector<std::uint8_t>& found) {
    if (!m_Command.IsOpen())
        return Outcome::PortFailed;
    // Registers this link as the search window, so an answer reaches OnSearchAnswered and ends the
    // loop.
    m_Command.SetSearchWindow(this);
    CDeviceSearch::Begin(m_Command, from, to);
    m_bSearching = true;
    // Fast pacing polls, so that an answer or a silent ID's short deadline is acted on at once.
    const bool fast = m_PaceClock.Pacing() == LinePacing::Fast;
    const int period = fast ? CDeviceSearch::kFastPollMs : CDeviceSearch::kPeriodMs;
    // The lambda captures to, progress and fast by reference. It runs only inside m_Loop.Run below
    // and is stopped before this function returns.
    const int timer = m_Loop.StartTimer(period, [&] {
        const SearchTickResult r = fast ? CDeviceSearch::Poll(m_Command, to, CDeviceSearch::Clock::now())
                                        : CDeviceSearch::Tick(m_Command, to);
        if (r.progress && progress)
            progress(r.progressStep, to);
        if (r.echo)
            m_Loop.Quit(kEchoed);
        else if (r.ended || CDeviceSearch::IsDone(m_Command))
            m_Loop.Quit(kDone);
    });
    const int result = m_Loop.Run();
    m_Loop.StopTimer(timer);
    m_bSearching = false;
    // Probes still queued when the search ends are dropped before the answering IDs are collected.
    m_Command.ClearQueue();
    found = CDeviceSearch::Finish(m_Command);
    return ToOutcome(result);
}

CDeviceLink::Outcome CDeviceLink::RunMeters(const std::function<void(const CAudio_Data&)>& show) {
    if (!m_Command.IsOpen())
        return Outcome::PortFailed;
    // The loop only ends on the retry limit or Ctrl+C: a drained queue is no reason to stop.
    m_Loop.SetNotificationHandler([this](std::uint32_t event) {
        if (CReceiveSteps::Handle(m_Command, event, m_Live, m_SlotNames, false).lineLost) {
            CPacer::GiveUp(m_Command);
            m_bLineLost = true;
            m_Loop.Quit(kGaveUp);
        }
    });
    // Each meter tick queues a poll and hands the levels received so far to show.
    const int meters = m_Loop.StartTimer(CMeterPoll::kPeriodMs, [&] {
        CMeterPoll::Tick(m_Command, m_Live);
        show(m_Live);
    });
    const int pacing =
        m_Loop.StartTimer(CPacer::kPeriodMs, [&] { EndOnPace(CPacer::Tick(m_Command)); });
    const int result = m_Loop.Run();
    m_Loop.StopTimer(meters);
    m_Loop.StopTimer(pacing);
    // Ctrl+C is how a meter run normally ends, so it counts as Done rather than Interrupted.
    return result == CEventLoop::kInterrupted ? Outcome::Done : ToOutcome(result);
}
