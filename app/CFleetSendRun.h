#pragma once

#include "comm/CFleetRun.h"
#include "comm/CPaceClock.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CAudio_Data;

// The console's several-unit send: the same engine, units and files as `dspctl write --id`,
// run off the window's thread so that the window stays responsive while each unit is read,
// sent, read back and, on a failure, put back. What happens, the transfers' progress and a
// journal that could not be written come back as queued signals. The run's device IDs are its
// thread's own: the window's device and search results stay as they are, and no signal
// handler of the process is touched.
class CFleetSendRun : public QObject {
    Q_OBJECT

public:
    struct Request {
        std::string port;
        LinePacing pacing = LinePacing::Standard;
        std::vector<int> ids;
        bool keepGoing = false;
        std::filesystem::path beforeDir; // where what each unit held is kept too
    };

    explicit CFleetSendRun(QObject* parent = nullptr);
    // Waits for the run: the line must not be left half sent by a closing window.
    ~CFleetSendRun() override;

    // False when a run is going already.
    bool Start(const Request& request, const CAudio_Data& program);
    // No unit is read or changed after the current transfer; the units touched are put back
    // unless the run keeps going.
    void Stop() { m_bStop = true; }
    bool Running() const { return m_bRunning; }

signals:
    void Phase(int id, const QString& phase);
    // A transfer (`label`, such as "send device 5") at step of top.
    void Progress(const QString& label, int step, int top);
    void Warning(const QString& text);
    void UnitDone(int id, int state, const QString& why);
    void Finished(bool allChanged);

private:
    void Run(Request request, std::shared_ptr<const CAudio_Data> program);

    std::thread m_Thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRunning{false};
};
