#include "SimWire.h"

#include "sim/Protocol.h"
#include "sim/SimOptions.h"
#include "sim/SimProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

using dspsim::AlteredByte;
using dspsim::FaultOptions;
using dspsim::SimFrame;
using dspsim::SimOptions;
using dspsim::SimProcessor;
using dspsim::UnitMemory;
namespace proto = dspsim::proto;
using Bytes = std::vector<std::uint8_t>;

namespace {

const SimProcessor::Clock::time_point kT0{};

TEST(SimAlterWriteTest, ParsesChannelByteAndCount) {
    struct Case {
        std::string value;
        bool ok;
        AlteredByte expected;
    };
    const std::vector<Case> cases = {
        {"4:9", true, {4, 9, 1, std::nullopt}},
        {"0:49", true, {0, 49, 1, std::nullopt}},
        {"11:61:3", true, {11, 61, 3, std::nullopt}},
        {"0:50", false, {}},        {"4:62", false, {}},        {"12:0", false, {}},
        {"4", false, {}},           {"4:9:0", false, {}},       {"4:9:1:2", false, {}},
        {"a:9", false, {}},         {"4:-1", false, {}},        {"", false, {}},
        {"4:9:2@5", true, {4, 9, 2, 5}}, {"4:9@250", true, {4, 9, 1, 250}},
        {"4:9@0", false, {}},       {"4:9@251", false, {}},     {"4:9@", false, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = SimOptions::Parse({"--alter-write", c.value}, error);
        ASSERT_EQ(o.has_value(), c.ok) << c.value;
        if (!c.ok) {
            EXPECT_NE(error.find("--alter-write needs CH:BYTE"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(o->faults.alterWrite);
        EXPECT_EQ(o->faults.alterWrite->channel, c.expected.channel) << c.value;
        EXPECT_EQ(o->faults.alterWrite->offset, c.expected.offset) << c.value;
        EXPECT_EQ(o->faults.alterWrite->times, c.expected.times) << c.value;
        EXPECT_EQ(o->faults.alterWrite->id, c.expected.id) << c.value;
    }
    EXPECT_NE(SimOptions::Usage().find("--alter-write CH:BYTE[:TIMES]"), std::string::npos);
}

// Output 1's gain is record byte 9, carried by the settings block of a live edit and by every
// store of the channel.
TEST(SimAlterWriteTest, AltersTheChosenByteOfEditsAndStoresThenGoesQuiet) {
    FaultOptions faults;
    faults.alterWrite = AlteredByte{4, proto::kOutGain, 2, std::nullopt};
    SimProcessor sim({UnitMemory(1)}, faults, 1);

    // A live edit of the output's settings: on, gain 150, polarity, route, delay.
    sim.Receive(Wire({proto::kCodeEdit, 1, 0, 4, proto::kOutBlockSettings, {1, 150, 1, 3, 0, 0}}),
                kT0);
    EXPECT_EQ(sim.Memories()[0].live.Record(4)[proto::kOutGain], 151);

    // An edit that does not carry the byte leaves it alone and does not use the fault up.
    sim.Receive(Wire({proto::kCodeEdit, 1, 0, 4, proto::kOutBlockLimiter, {10, 20, 1, 0, 0, 0}}),
                kT0);
    EXPECT_EQ(sim.Memories()[0].live.Record(4)[proto::kOutGain], 151);

    // A store of the channel into slot 3.
    const UnitMemory freshUnit(1);
    const auto fresh = freshUnit.live.Record(4);
    Bytes record(fresh.begin(), fresh.end());
    record[proto::kOutGain] = 255;
    sim.Receive(Wire({proto::kCodeStore, 1, 3, 4, 0, record}), kT0);
    EXPECT_EQ(sim.Memories()[0].stored[2].Record(4)[proto::kOutGain], 0) << "wraps";

    // Both alterations are used: the next write lands as sent.
    sim.Receive(Wire({proto::kCodeStore, 1, 3, 4, 0, record}), kT0);
    EXPECT_EQ(sim.Memories()[0].stored[2].Record(4)[proto::kOutGain], 255);
    // Other channels are never touched.
    sim.Receive(Wire({proto::kCodeEdit, 1, 0, 5, proto::kOutBlockSettings, {1, 150, 1, 3, 0, 0}}),
                kT0);
    EXPECT_EQ(sim.Memories()[0].live.Record(5)[proto::kOutGain], 150);
}

// With an ID, the other units store what they are sent and leave the fault unused.
TEST(SimAlterWriteTest, AnIdLimitsTheFaultToThatUnit) {
    FaultOptions faults;
    faults.alterWrite = AlteredByte{4, proto::kOutGain, 1, 5};
    SimProcessor sim({UnitMemory(3), UnitMemory(5)}, faults, 1);
    for (const std::uint8_t id : {3, 5})
        sim.Receive(
            Wire({proto::kCodeEdit, id, 0, 4, proto::kOutBlockSettings, {1, 150, 1, 3, 0, 0}}),
            kT0);
    EXPECT_EQ(sim.Memories()[0].live.Record(4)[proto::kOutGain], 150);
    EXPECT_EQ(sim.Memories()[1].live.Record(4)[proto::kOutGain], 151);
}

} // namespace
