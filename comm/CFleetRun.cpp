/*
 * Changes several processors in two passes: Keep reads every unit first, then each unit that was
 * read is sent the change through SendTwice. Results start as Unchanged, one per ID in the order
 * given. The putBack lambda walks the touched indices newest first. A failure or stop while
 * reading returns at once, because nothing has been sent yet.
 */
#include "comm/CFleetRun.h"

#include <algorithm>

namespace {

// One send and, when the read-back differs, a second one.
IFleetUnit::Sent SendTwice(IFleetUnit& units, int id, std::string& why, bool putBack,
                           CFleetRun::Progress* progress) {
    // One lambda, so the second try repeats exactly the kind of send that was asked for, change or
    // put-back.
    const auto send = [&] { return putBack ? units.PutBack(id, why) : units.Change(id, why); };
    IFleetUnit::Sent sent = send();
    if (sent == IFleetUnit::Sent::Differs) {
        if (progress)
            progress->Unit(id, "read-back differs, sending again");
        // Cleared so the reason reported is the second send's alone, prefixed with the note that
        // the read-back still differs.
        why.clear();
        sent = send();
        if (sent == IFleetUnit::Sent::Differs)
            why = "differs after a second send" + (why.empty() ? "" : ": " + why);
    }
    return sent;
}

} // namespace

std::vector<FleetUnitResult> CFleetRun::Run(const std::vector<int>& ids, IFleetUnit& units,
                                            bool keepGoing, Progress* progress) {
    std::vector<FleetUnitResult> results;
    for (const int id : ids)
        results.push_back({id, FleetUnitState::Unchanged, {}});
    // Units whose Keep failed are skipped in the sending pass; with keepGoing they stay Failed and
    // nothing of theirs is put back.
    std::vector<bool> kept(ids.size(), false);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (units.StopRequested())
            return results;
        if (progress)
            progress->Unit(ids[i], "reading what it holds");
        std::string why;
        kept[i] = units.Keep(ids[i], why);
        if (kept[i])
            continue;
        results[i].state = FleetUnitState::Failed;
        results[i].why = "not read, nothing sent: " + why;
        if (!keepGoing)
            return results;
    }
    std::vector<std::size_t> touched;
    // Last changed first; each put-back is a transfer of its own, so a stop during one skips
    // only that unit.
    const auto putBack = [&] {
        for (auto t = touched.rbegin(); t != touched.rend(); ++t) {
            if (progress)
                progress->Unit(ids[*t], "putting back");
            std::string why;
            const bool back =
                SendTwice(units, ids[*t], why, true, progress) == IFleetUnit::Sent::Holds;
            // Overwrites Changed or Failed; a failed put-back appends its reason after any earlier
            // failure text, joined by a semicolon.
            results[*t].state = back ? FleetUnitState::RolledBack : FleetUnitState::RollbackFailed;
            if (!back)
                results[*t].why += (results[*t].why.empty() ? "" : "; ") + ("putting back: " + why);
        }
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!kept[i])
            continue;
        if (units.StopRequested()) {
            if (!keepGoing)
                putBack();
            return results;
        }
        if (progress)
            progress->Unit(ids[i], "sending");
        // Recorded before the send, so a unit that fails partway through its change is put back
        // too.
        touched.push_back(i);
        std::string why;
        if (SendTwice(units, ids[i], why, false, progress) == IFleetUnit::Sent::Holds) {
            results[i].state = FleetUnitState::Changed;
            continue;
        }
        results[i].state = FleetUnitState::Failed;
        results[i].why = why;
        // With keepGoing a failure moves on to the next unit unless a stop is pending; then the
        // run ends without putting anything back.
        if (keepGoing && !units.StopRequested())
            continue;
        if (!keepGoing)
            putBack();
        return results;
    }
    return results;
}

bool CFleetRun::AllChanged(const std::vector<FleetUnitResult>& results) {
    return std::all_of(results.begin(), results.end(), [](const FleetUnitResult& r) {
        return r.state == FleetUnitState::Changed;
    });
}

const char* CFleetRun::StateText(FleetUnitState state) {
    switch (state) {
    case FleetUnitState::Unchanged:
        return "unchanged";
    case FleetUnitState::Changed:
        return "changed";
    case FleetUnitState::Failed:
        return "failed";
    case FleetUnitState::RolledBack:
        return "put back";
    case FleetUnitState::RollbackFailed:
        return "NOT put back";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}
