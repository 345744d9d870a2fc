// The device link on either event loop against dspsim: what it sends on one loop, the other reads
// back from the simulator.
#include "../sim/SimClient.h"
#include "EventLoopKinds.h"

#include "comm/CTransferSequence.h"
#include "engine/CDeviceLink.h"
#include "engine/CUnitIo.h"
#include "engine/IRunObserver.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>

namespace link_on_either_loop {

using event_loop_kinds::LoopKind;

class LinkOnEitherLoopTest : public ::testing::TestWithParam<const LoopKind*> {};

TEST_P(LinkOnEitherLoopTest, ASendOnTheLoopReachesTheProcessor) {
    // The application object comes from the global environment that EventLoopKinds.h registers.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    simtest::TempDir dir;
    std::unique_ptr<simtest::SimProcess> sim;
    std::string port;
    // The simulator is started with "--ids 3", and both the link and the read-back address id 3.
    ASSERT_TRUE(simtest::StartSim(dir, {"--ids", "3"}, sim, port));

    IRunObserver& quiet = IRunObserver::Quiet();
    {
        // The block ends the link's lifetime before CUnitIo opens the same port.
        CDeviceLink link(quiet, GetParam()->make(&quiet));
        std::string why;
        ASSERT_TRUE(link.Open(port, why)) << why;
        g_CurrentDeviceId = 3;
        link.SetPacing(LinePacing::Fast);
        link.Live().SetName("On a loop");
        link.Live().GetOut(2).SetGain(42);
        int step = 0;
        // step ends one past the last queued step, so RunTransfer is given step - 1.
        CTransferSequence::QueueSendLive(link.Command(), link.Live(), "On a loop", step);
        // Done means the whole queued sequence went through on this loop kind.
        EXPECT_EQ(link.RunTransfer(step - 1, [](int, int) {}), CDeviceLink::Outcome::Done);
    }

    LineTarget line;
    line.port = port;
    line.pacing = LinePacing::Fast;
    // Reads back over a second connection to the same port; the name and the gain of GetOut(2)
    // must match what the link sent.
    CUnitIo io(line, "test", quiet);
    CAudio_Data live;
    std::string why;
    ASSERT_TRUE(io.ReadLive(3, live, why)) << why;
    EXPECT_EQ(live.GetName(), "On a loop");
    EXPECT_EQ(live.GetOut(2).GetGain(), 42);
}

INSTANTIATE_TEST_SUITE_P(Loops, LinkOnEitherLoopTest,
                         ::testing::ValuesIn(event_loop_kinds::KindPointers()),
                         [](const ::testing::TestParamInfo<const LoopKind*>& info) {
                             return std::string(info.param->name);
                         });

} // namespace link_on_either_loop
