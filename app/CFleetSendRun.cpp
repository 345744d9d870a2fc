/*
 * Runs a several-unit send on a thread of its own. Start copies the program and starts Run. Run
 * builds a paced CUnitIo and a stoppable CFleetSend, runs CFleetRun over the requested IDs, and
 * turns each phase, transfer progress, warning and unit result into the object's signals. m_bStop
 * is shared by Stop, the destructor and StoppableSend. m_bRunning is cleared just before Finished
 * is emitted.
 */
#include "app/CFleetSendRun.h"

#include "model/CAudio_Data.h"
#include "tools/CFleetSend.h"
#include "tools/CTextUtil.h"
#include "tools/CUnitIo.h"
#include "tools/IRunObserver.h"

namespace {

class StoppableSend : public CFleetSend {
public:
    StoppableSend(CUnitIo& io, const std::filesystem::path& dir, std::string stamp,
                  const std::atomic<bool>& stop)
        : CFleetSend(io, Kind::Write, dir, "console-send", std::move(stamp)), m_bStop(stop) {}
    // Either the object's flag or the base class's own check ends the run after the current
    // transfer.
    bool StopRequested() const override { return m_bStop || CFleetSend::StopRequested(); }

private:
    const std::atomic<bool>& m_bStop;
};

class SignalProgress : public CFleetRun::Progress {
public:
    explicit SignalProgress(CFleetSendRun& run) : m_Run(run) {}
    void Unit(int id, const char* phase) override {
        emit m_Run.Phase(id, QString::fromUtf8(phase));
    }

private:
    CFleetSendRun& m_Run;
};

// The run's progress and journal failures as signals; its stop is the dialog's button (see
// StoppableSend), so nothing here stops a transfer.
class SignalObserver final : public IRunObserver {
public:
    explicit SignalObserver(CFleetSendRun& run) : m_Run(run) {}
    void Progress(const std::string& label, int step, int top) override {
        emit m_Run.Progress(QString::fromStdString(label), step, top);
    }
    void ProgressEnded() override {}
    void Warning(const std::string& command, const std::string& text) override {
        emit m_Run.Warning(QString::fromStdString(command + ": " + text));
    }
    void AttachLoop(int) override {}
    void DetachLoop(int) override {}
    bool StopAsked() const override { return false; }

private:
    CFleetSendRun& m_Run;
};

} // namespace

CFleetSendRun::CFleetSendRun(QObject* parent) : QObject(parent) {}

CFleetSendRun::~CFleetSendRun() {
    // What the run touched is put back before the console goes.
    m_bStop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

bool CFleetSendRun::Start(const Request& request, const CAudio_Data& program) {
    if (m_bRunning)
        return false;
    // A finished run still leaves a joinable thread, and assigning over a joinable std::thread
    // calls std::terminate, so it is joined first.
    if (m_Thread.joinable())
        m_Thread.join();
    // The thread reads its own copy, held by shared_ptr, and never the window's live program.
    auto copy = std::make_shared<CAudio_Data>();
    copy->CopyFrom(program);
    m_bStop = false;
    m_bRunning = true;
    // The thread uses this, so the destructor must join it before the object goes.
    m_Thread = std::thread([this, request, copy] { Run(request, copy); });
    return true;
}

void CFleetSendRun::Run(Request request, std::shared_ptr<const CAudio_Data> program) {
    CLineCommands::Target line;
    line.port = request.port;
    line.pacing = request.pacing;
    SignalObserver observer(*this);
    CUnitIo io(line, "send", observer);
    StoppableSend units(io, request.beforeDir, CTextUtil::UtcNow("%Y%m%dT%H%M%SZ"), m_bStop);
    units.SetProgram(*program);
    SignalProgress progress(*this);
    const std::vector<FleetUnitResult> results =
        CFleetRun::Run(request.ids, units, request.keepGoing, &progress);
    for (const FleetUnitResult& r : results)
        emit UnitDone(r.id, static_cast<int>(r.state), QString::fromStdString(r.why));
    // Cleared before Finished, so a handler of Finished finds Running false and may Start again;
    // Start then joins the ended thread.
    m_bRunning = false;
    emit Finished(CFleetRun::AllChanged(results));
}
