/*
 * Tests CFleetRun::Run against a scripted IFleetUnit fake. Per the expectations, every ID is first
 * read through Keep, then sent through Change, and on a failure without keepGoing the units
 * already sent are put back through PutBack, last first. ScriptedUnits holds per-ID scripts that
 * each test fills before the run, plus a call log that the test reads afterwards. A table of cases
 * checks the final states and the order of sends. Further tests check that a stop ends the run and
 * that each reason names the failing step.
 */
#include "comm/CFleetRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using Sent = IFleetUnit::Sent;
using S = FleetUnitState;

// Units that answer from a script: per ID, whether the read works and what each send and each
// put-back yields in turn (Holds once the script runs out). Records every call.
class ScriptedUnits : public IFleetUnit {
public:
    // An ID mapped to true makes Keep return false. operator[] inserts false for any other ID, so
    // that unit reads fine.
    std::map<int, bool> unreadable;
    // Scripts are used front first by Next. An ID with no script, or whose script has run out,
    // yields Holds.
    std::map<int, std::vector<Sent>> changes, putBacks;
    // Keeps every Keep, Change and PutBack in call order as "keep N", "change N" or "back N".
    std::vector<std::string> calls;
    // 0 means no stop, since the IDs in these tests start at 1.
    int stopAfterChangeOf = 0; // the operator stops while this unit is sent

    bool StopRequested() const override { return m_bStopped; }

    // why is set on every call, even when the read works.
    bool Keep(int id, std::string& why) override {
        calls.push_back("keep " + std::to_string(id));
        why = "no answer";
        return !unreadable[id];
    }
    Sent Change(int id, std::string& why) override {
        calls.push_back("change " + std::to_string(id));
        // The stop stays latched: from this call on StopRequested returns true, and this send
        // itself reports Failed.
        if (id == stopAfterChangeOf) {
            m_bStopped = true;
            why = "interrupted";
            return Sent::Failed;
        }
        return Next(changes[id], why);
    }
    Sent PutBack(int id, std::string& why) override {
        calls.push_back("back " + std::to_string(id));
        return Next(putBacks[id], why);
    }

private:
    bool m_bStopped = false;
    // For example, {Differs, Differs} yields Differs, Differs, then Holds. why becomes "no answer"
    // for Failed and "Output 1 Gain" for other results, and is left untouched on Holds.
    static Sent Next(std::vector<Sent>& script, std::string& why) {
        if (script.empty())
            return Sent::Holds;
        const Sent s = script.front();
        script.erase(script.begin());
        why = s == Sent::Failed ? "no answer" : "Output 1 Gain";
        return s;
    }
};

TEST(CFleetRunTest, RollbackRule) {
    struct Case {
        const char* name;
        bool keepGoing;
        std::map<int, bool> unreadable;
        std::map<int, std::vector<Sent>> changes, putBacks;
        std::vector<S> states;
        // Only sends and put-backs; the keep calls are filtered out below.
        std::vector<std::string> sends; // the calls after the reads
    };
    const std::vector<Case> cases = {
        {"all take it", false, {}, {}, {}, {S::Changed, S::Changed, S::Changed},
         {"change 1", "change 2", "change 3"}},
        {"second send mends a difference", false, {}, {{2, {Sent::Differs}}}, {},
         {S::Changed, S::Changed, S::Changed}, {"change 1", "change 2", "change 2", "change 3"}},
        {"differs twice: all back, last first", false, {}, {{2, {Sent::Differs, Sent::Differs}}},
         {}, {S::RolledBack, S::RolledBack, S::Unchanged},
         {"change 1", "change 2", "change 2", "back 2", "back 1"}},
        {"no answer: not sent a second time", false, {}, {{2, {Sent::Failed}}}, {},
         {S::RolledBack, S::RolledBack, S::Unchanged}, {"change 1", "change 2", "back 2", "back 1"}},
        {"put back fails", false, {}, {{3, {Sent::Failed}}}, {{1, {Sent::Failed}}},
         {S::RollbackFailed, S::RolledBack, S::RolledBack},
         {"change 1", "change 2", "change 3", "back 3", "back 2", "back 1"}},
        {"keep going leaves what worked", true, {}, {{2, {Sent::Failed}}}, {},
         {S::Changed, S::Failed, S::Changed}, {"change 1", "change 2", "change 3"}},
        {"an unread unit stops all before any send", false, {{3, true}}, {}, {},
         {S::Unchanged, S::Unchanged, S::Failed}, {}},
        {"keep going skips an unread unit", true, {{2, true}}, {}, {},
         {S::Changed, S::Failed, S::Changed}, {"change 1", "change 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case, because Next erases from the scripts it uses.
        ScriptedUnits units;
        units.unreadable = c.unreadable;
        units.changes = c.changes;
        units.putBacks = c.putBacks;
        const auto results = CFleetRun::Run({1, 2, 3}, units, c.keepGoing);
        ASSERT_EQ(results.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(results[i].id, static_cast<int>(i + 1));
            EXPECT_EQ(results[i].state, c.states[i]) << "unit " << i + 1;
        }
        std::vector<std::string> sends;
        for (const std::string& call : units.calls)
            if (call.rfind("keep", 0) != 0)
                sends.push_back(call);
        EXPECT_EQ(sends, c.sends);
        // AllChanged is expected true only when all three units end Changed.
        EXPECT_EQ(CFleetRun::AllChanged(results), c.states == std::vector<S>(3, S::Changed));
    }
}

// A stop ends the run even with keepGoing; without it, what was touched is still put back.
TEST(CFleetRunTest, StopEndsTheRun) {
    for (const bool keepGoing : {false, true}) {
        ScriptedUnits units;
        units.stopAfterChangeOf = 2;
        const auto results = CFleetRun::Run({1, 2, 3}, units, keepGoing);
        // With keepGoing, unit 2's interrupted send is Failed and 3 is never reached. Without it,
        // 2 and 1 are put back.
        const std::vector<S> expected =
            keepGoing ? std::vector<S>{S::Changed, S::Failed, S::Unchanged}
                      : std::vector<S>{S::RolledBack, S::RolledBack, S::Unchanged};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(results[i].state, expected[i]) << keepGoing << " unit " << i + 1;
        EXPECT_EQ(std::count(units.calls.begin(), units.calls.end(), "change 3"), 0);
    }
}

TEST(CFleetRunTest, ReasonsNameWhatWentWrong) {
    ScriptedUnits units;
    // Unit 2 differs twice, so 2 and then 1 are put back, and 1's put-back reports no answer.
    units.changes = {{2, {Sent::Differs, Sent::Differs}}};
    units.putBacks = {{1, {Sent::Failed, Sent::Failed}}};
    const auto results = CFleetRun::Run({1, 2}, units, false);
    EXPECT_EQ(results[1].why, "differs after a second send: Output 1 Gain");
    EXPECT_EQ(results[0].why, "putting back: no answer");
    EXPECT_STREQ(CFleetRun::StateText(results[0].state), "NOT put back");
}

} // namespace
