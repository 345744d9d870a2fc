#pragma once

#include <string>
#include <vector>

// What one processor of a several-unit command needs done, in the order the run asks for it.
// The console and dspctl each drive their own line behind it.
class IFleetUnit {
public:
    enum class Sent { Holds, Differs, Failed };
    virtual ~IFleetUnit() = default;
    // Reads and keeps what the unit holds in everything the change touches. False with `why`.
    virtual bool Keep(int id, std::string& why) = 0;
    // Sends the change and reads it back.
    virtual Sent Change(int id, std::string& why) = 0;
    // Sends back what Keep read and reads it back.
    virtual Sent PutBack(int id, std::string& why) = 0;
    // The operator asked to stop (Ctrl+C, Cancel): no unit is read or changed after that, not
    // even with keepGoing; the units touched are still put back unless keepGoing.
    virtual bool StopRequested() const { return false; }
};

// The state each unit is left in.
enum class FleetUnitState {
    Unchanged,      // not touched: never reached, or not read so nothing was sent
    Changed,        // holds the change, checked by read-back
    Failed,         // the change did not take; with --keep-going left as it is then
    RolledBack,     // changed (or partly), then put back to what it held and checked
    RollbackFailed, // putting back failed: what it holds is not known
};

struct FleetUnitResult {
    int id = 0;
    FleetUnitState state = FleetUnitState::Unchanged;
    std::string why; // for a failure: what went wrong
};

// Several processors changed one after another: everything is read first; then each unit is
// changed and checked, with one more send when the read-back differs. When a unit fails, every
// unit touched so far is put back, the failed one included, last changed first; with
// keepGoing the run leaves what succeeded and goes on with the next unit.
class CFleetRun {
public:
    struct Progress {
        virtual ~Progress() = default;
        virtual void Unit(int id, const char* phase) = 0;
    };
    static std::vector<FleetUnitResult> Run(const std::vector<int>& ids, IFleetUnit& units,
                                            bool keepGoing, Progress* progress = nullptr);
    static bool AllChanged(const std::vector<FleetUnitResult>& results);
    static const char* StateText(FleetUnitState state);
};
