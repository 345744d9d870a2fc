// The console's command object against the dspsim program over a real pseudo-terminal, driven
// as the main window drives it: timer-2 ticks call SendHead, serial notifications OnReceive.
#include "SimClient.h"

#include "comm/CCommand.h"
#include "comm/CTrafficLog.h"
#include "comm/Trace/CTraceLine.h"
#include "comm/ICommandOwner.h"
#include "comm/PortList.h"
#include "comm/Serial/SerialEvents.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"
#include "model/ProgramBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Bound for one whole exchange; a healthy one takes milliseconds, a split one a second or two.
constexpr auto kExchangeBound = std::chrono::seconds(20);
constexpr int kSlotCount = 30;
constexpr int kChannelCount = 12;
constexpr int kMaxRetries = 5; // pacing ticks a head may wait for its reply
constexpr std::uint8_t kFirstId = 1;
constexpr std::uint8_t kSecondId = 5;
constexpr std::uint8_t kFreeId = 9;
constexpr int kLevelBits = 0x7E; // the six segment bits of a level byte

// The main window as far as the command object sees it. Notifications arrive on the listener
// thread and are handed to the test thread, as the window's event queue would.
class Owner : public ICommandOwner {
public:
    void PostSerialNotification(std::uint32_t wParam, std::intptr_t) override {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(wParam);
        }
        m_ready.notify_one();
    }
    void OnLastProgramRead() override { ++m_nLastProgramReads; }
    void OnDeviceIdConfirmed() override { m_ConfirmedIds.push_back(g_CurrentDeviceId); }
    void OnOpenPortFailed(long, const std::string& detail) override {
        ADD_FAILURE() << "port not opened: " << detail;
    }

    std::optional<std::uint32_t> Wait(Clock::time_point until) {
        std::unique_lock lock(m_mutex);
        if (!m_ready.wait_until(lock, until, [this] { return !m_events.empty(); }))
            return std::nullopt;
        const std::uint32_t event = m_events.front();
        m_events.pop_front();
        return event;
    }

    // Notifications of a port that has been closed.
    void Discard() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

    int m_nLastProgramReads = 0;
    std::vector<std::uint8_t> m_ConfirmedIds;

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::uint32_t> m_events;
};

// One operator edit of the live program and the message the window sends for it.
struct LiveEdit {
    const char* what;
    std::function<Frame(CAudio_Data&)> apply;
};

const std::vector<LiveEdit> kLiveEdits = {
    {"input settings",
     [](CAudio_Data& p) {
         CAudio_InData& in = p.GetIn(1);
         in.SetOn(0);
         in.SetMode(1);
         in.SetPolarity(0);
         in.SetDelay(1234);
         return in.BuildSettingsFrame();
     }},
    {"input name",
     [](CAudio_Data& p) {
         p.GetIn(1).SetName("Vox L");
         return p.GetIn(1).BuildNameFrame();
     }},
    {"input band",
     [](CAudio_Data& p) {
         CFilter& band = p.GetIn(1).GetBand(2);
         band.SetFreqIndex(100);
         band.SetGainIndex(212);
         band.SetQIndex(12);
         band.SetType(1);
         return p.GetIn(1).BuildBandFrame(2);
     }},
    {"output settings",
     [](CAudio_Data& p) {
         CAudio_OutData& out = p.GetOut(2);
         out.SetOn(0);
         out.SetGain(95);
         out.SetPolarity(0);
         out.SetRoute(5);
         out.SetDelay(2000);
         return out.BuildSettingsFrame();
     }},
    {"output name",
     [](CAudio_Data& p) {
         p.GetOut(2).SetName("Sub 1");
         return p.GetOut(2).BuildNameFrame();
     }},
    {"limiter",
     [](CAudio_Data& p) {
         CAudio_OutData& out = p.GetOut(2);
         out.SetLimThreshold(40);
         out.SetLimAttack(50);
         out.SetLimRelease(4);
         return out.BuildLimiterFrame();
     }},
    {"crossover",
     [](CAudio_Data& p) {
         CAudio_OutData& out = p.GetOut(2);
         out.GetHighPass().SetFreqIndex(60);
         out.GetHighPass().SetFamily(1);
         out.GetHighPass().SetSlope(2);
         out.GetLowPass().SetFreqIndex(200);
         out.GetLowPass().SetFamily(2);
         out.GetLowPass().SetSlope(3);
         return out.BuildCrossoverFrame();
     }},
    {"output band",
     [](CAudio_Data& p) {
         CFilter& band = p.GetOut(2).GetBand(5);
         band.SetFreqIndex(120);
         band.SetGainIndex(150);
         band.SetQIndex(10);
         band.SetSlope(1);
         band.SetType(2);
         return p.GetOut(2).BuildBandFrame(5);
     }},
};

void ExpectSameBand(const CFilter& got, const CFilter& want) {
    EXPECT_EQ(got.GetGainCode(), want.GetGainCode());
    EXPECT_EQ(got.GetBypass(), want.GetBypass());
    EXPECT_EQ(got.GetFreqIndex(), want.GetFreqIndex());
    EXPECT_EQ(got.GetQCode(), want.GetQCode());
    EXPECT_EQ(got.GetSlope(), want.GetSlope());
    EXPECT_EQ(got.GetType(), want.GetType());
}

void ExpectSameCrossover(const CFilter& got, const CFilter& want) {
    EXPECT_EQ(got.GetFreqIndex(), want.GetFreqIndex());
    EXPECT_EQ(got.GetFamily(), want.GetFamily());
    EXPECT_EQ(got.GetSlope(), want.GetSlope());
}

// Every value a channel record carries, compared through the model's getters.
void ExpectSameChannels(const CAudio_Data& got, const CAudio_Data& want) {
    for (int i = 0; i < got.GetInCount(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        const CAudio_InData& g = got.GetIn(i);
        const CAudio_InData& w = want.GetIn(i);
        EXPECT_EQ(g.GetName(), w.GetName());
        EXPECT_EQ(g.GetOn(), w.GetOn());
        EXPECT_EQ(g.GetMode(), w.GetMode());
        EXPECT_EQ(g.GetPolarity(), w.GetPolarity());
        EXPECT_EQ(g.GetDelay(), w.GetDelay());
        EXPECT_EQ(g.GetSpare(), w.GetSpare());
        for (int b = 0; b < g.GetBandCount(); ++b) {
            SCOPED_TRACE("band " + std::to_string(b));
            ExpectSameBand(g.GetBand(b), w.GetBand(b));
        }
    }
    for (int i = 0; i < got.GetOutCount(); ++i) {
        SCOPED_TRACE("output " + std::to_string(i));
        const CAudio_OutData& g = got.GetOut(i);
        const CAudio_OutData& w = want.GetOut(i);
        EXPECT_EQ(g.GetName(), w.GetName());
        EXPECT_EQ(g.GetOn(), w.GetOn());
        EXPECT_EQ(g.GetGain(), w.GetGain());
        EXPECT_EQ(g.GetPolarity(), w.GetPolarity());
        EXPECT_EQ(g.GetRoute(), w.GetRoute());
        EXPECT_EQ(g.GetDelay(), w.GetDelay());
        EXPECT_EQ(g.GetLimThreshold(), w.GetLimThreshold());
        EXPECT_EQ(g.GetLimAttack(), w.GetLimAttack());
        EXPECT_EQ(g.GetLimRelease(), w.GetLimRelease());
        ExpectSameCrossover(g.GetHighPass(), w.GetHighPass());
        ExpectSameCrossover(g.GetLowPass(), w.GetLowPass());
        for (int b = 0; b < g.GetBandCount(); ++b) {
            SCOPED_TRACE("band " + std::to_string(b));
            ExpectSameBand(g.GetBand(b), w.GetBand(b));
        }
    }
}

std::unique_ptr<CAudio_Data> EditedProgram() {
    auto program = std::make_unique<CAudio_Data>();
    for (const LiveEdit& edit : kLiveEdits)
        edit.apply(*program);
    return program;
}

class CommandAgainstSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CurrentDeviceId = kFirstId;
        for (int i = 0; i < kDeviceIdCount; ++i)
            g_DeviceIdTable[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
        std::filesystem::create_directories(SysRoot() / "class" / "tty");
    }

    std::filesystem::path Registry() const { return m_dir.Path() / "registry"; }
    std::filesystem::path SysRoot() const { return m_dir.Path() / "sys"; } // no real ports
    std::filesystem::path LogPath() const { return m_dir.Path() / "frames.log"; }

    // Starts dspsim (with a frame log), finds it in the port listing and opens what is listed.
    void Connect(std::vector<std::string> args) {
        m_Command.ClosePort();
        m_Owner.Discard();
        m_sim.reset();
        args.insert(args.end(), {"--ids", "1,5", "--log", LogPath().string()});
        m_sim = std::make_unique<simtest::SimProcess>(args, Registry(), m_dir.Path() / "err.txt");
        const auto path = m_sim->DevicePath();
        ASSERT_TRUE(path) << simtest::ReadText(m_dir.Path() / "err.txt");

        CPortList ports(SysRoot(), "/dev", Registry());
        std::vector<CPortEntry> list;
        ASSERT_TRUE(ports.EnumeratePorts(list)) << ports.GetErrorText();
        const std::string name = "dspsim-" + std::to_string(m_sim->Pid());
        const auto entry = std::find_if(
            list.begin(), list.end(), [&](const CPortEntry& e) { return e.m_strPortName == name; });
        ASSERT_NE(entry, list.end());
        EXPECT_EQ(entry->m_strDisplayName, *path);
        m_strPort = entry->m_strDisplayName;
        ASSERT_TRUE(m_Command.OpenPort(m_strPort, &m_Owner));
        m_Command.SetMeterTarget(&m_Live);
    }

    // The window's handler of the serial notification.
    void OnNotification(std::uint32_t event) {
        if ((event & EV_RXCHAR) != 0)
            m_Command.OnReceive();
        if (m_Command.IsNameReceived()) {
            m_SlotNames.at(static_cast<std::size_t>(m_Command.GetReceivedSlot() - 1)) =
                m_Command.GetReceivedName();
            m_Command.ClearNameReceived();
        }
        if (m_Command.IsLiveComplete()) {
            m_Command.ClearLiveComplete();
            ++m_nLiveReads;
        }
    }

    // Sends and receives until the queue has drained; false if the bound passed first. The
    // ticks here only send: a healthy line never lets a head wait for long.
    bool Drain() {
        const auto until = Clock::now() + kExchangeBound;
        while (!m_Command.IsQueueEmpty()) {
            if (m_Command.IsReady())
                m_Command.SendHead();
            const auto event = m_Owner.Wait(until);
            if (!event)
                return false;
            OnNotification(*event);
        }
        return true;
    }

    // Waits for the reply to the frame in flight.
    bool AwaitReply() {
        const auto until = Clock::now() + kExchangeBound;
        while (!m_Command.IsReady()) {
            const auto event = m_Owner.Wait(until);
            if (!event)
                return false;
            OnNotification(*event);
        }
        return true;
    }

    // One timer-2 tick with the window's give-up; true when it ended the connection.
    bool Tick() {
        QueuedFrame* head = m_Command.GetHead();
        if (head == nullptr)
            return false;
        if (m_Command.IsReady()) {
            m_Command.SendHead();
            return false;
        }
        ++head->m_nRetries;
        m_Command.SendHead();
        if (head->m_nRetries <= kMaxRetries)
            return false;
        m_Command.ClearQueue();
        m_Command.ClosePort();
        m_Command.SetReady(true);
        return true;
    }

    // The opening transfer of a connection in the direction "Device->PC".
    void QueueConnectionRead() {
        int step = 0;
        for (int slot = kSlotCount; slot >= 0; --slot)
            m_Command.QueueFrame(m_Live.BuildReadProgramName(slot), true, false, step++);
        m_Command.QueueReadInterfaceNames();
        for (int ch = 0; ch < kChannelCount; ++ch)
            m_Command.QueueFrame(m_Live.BuildReadLiveChannel(ch, 0), true, ch == kChannelCount - 1,
                                 step++);
    }

    // Reads slot 0 of a fresh unit into a scratch program that held other values before.
    void ExpectConnectionReadsNewProgram() {
        m_Command.GetScratch().CopyFrom(*EditedProgram());
        m_Command.GetScratch().SetName("stale");
        QueueConnectionRead();
        ASSERT_TRUE(Drain());

        const auto fresh = std::make_unique<CAudio_Data>();
        EXPECT_EQ(m_nLiveReads, 1);
        EXPECT_EQ(m_Command.GetScratch().GetName(), fresh->GetName());
        for (const std::string& name : m_SlotNames)
            EXPECT_EQ(name, fresh->GetName());
        for (int i = 0; i < CCommand::kInterfaceNameCount; ++i) {
            EXPECT_FALSE(m_Command.GetInterfaceName(i).empty());
            EXPECT_LE(m_Command.GetInterfaceName(i).size(), CCommand::kInterfaceNameChars);
        }
        ExpectSameChannels(m_Command.GetScratch(), *fresh);
    }

    // Reads the live settings of every channel of the unit the current ID names.
    void ReadLiveChannels() {
        for (int ch = 0; ch < kChannelCount; ++ch)
            m_Command.QueueFrame(m_Live.BuildReadLiveChannel(ch, 0));
        ASSERT_TRUE(Drain());
    }

    // Sends the head and gives it up at once, as a search does with a probe nobody answers.
    // The simulator answers in order, so any reply to it comes before the next one's.
    void SendAndGiveUp() {
        m_Command.SendHead();
        m_Command.DropHead();
        m_Command.SetReady(true);
    }

    // The silent ID has answered only if its table entry is back.
    void ProbeSilentThenAnswering(std::uint8_t silent, std::uint8_t answering) {
        g_DeviceIdTable.fill(0);
        m_Command.QueueSearchProbe(silent);
        SendAndGiveUp();
        m_Command.QueueSearchProbe(answering);
        ASSERT_TRUE(Drain());
        EXPECT_EQ(g_DeviceIdTable[answering - 1], answering);
        EXPECT_EQ(g_DeviceIdTable[silent - 1], 0) << "ID " << int{silent} << " answered";
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPort;
    Owner m_Owner;
    CAudio_Data m_Live;
    CCommand m_Command; // closes the port before the owner and the simulator go
    std::array<std::string, kSlotCount> m_SlotNames;
    int m_nLiveReads = 0;
};

TEST_F(CommandAgainstSimTest, ConnectionReadsNewProgramOfListedPort) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    ExpectConnectionReadsNewProgram();
}

TEST_F(CommandAgainstSimTest, ConnectionReadSurvivesLineFaults) {
    const std::vector<std::vector<std::string>> faults = {{"--split", "3"},
                                                          {"--noise", "--seed", "7"}};
    for (const auto& args : faults) {
        SCOPED_TRACE(args.front());
        m_nLiveReads = 0;
        m_SlotNames.fill({});
        ASSERT_NO_FATAL_FAILURE(Connect(args));
        ExpectConnectionReadsNewProgram();
    }
}

TEST_F(CommandAgainstSimTest, LiveEditsReadBackAsSent) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    for (const LiveEdit& edit : kLiveEdits)
        m_Command.QueueFrame(edit.apply(m_Live));
    ASSERT_TRUE(Drain()) << "an edit was not accepted";
    ReadLiveChannels();
    EXPECT_EQ(m_nLiveReads, 1);
    ExpectSameChannels(m_Command.GetScratch(), m_Live);
}

TEST_F(CommandAgainstSimTest, StoredProgramFillsBankEntry) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    const auto program = EditedProgram();
    const std::string name = "Stage left";
    m_Command.QueueFrame(program->BuildStoreProgramName(name, kSlotCount));
    for (int out = 0; out < program->GetOutCount(); ++out)
        m_Command.QueueFrame(program->BuildStoreOutputChannel(out, kSlotCount), true);
    for (int in = 0; in < program->GetInCount(); ++in)
        m_Command.QueueFrame(program->BuildStoreInputChannel(in, kSlotCount), true,
                             in == program->GetInCount() - 1);
    ASSERT_TRUE(Drain()) << "a store was not accepted";

    m_Command.QueueFrame(m_Live.BuildReadProgramName(kSlotCount));
    for (int ch = 0; ch < kChannelCount; ++ch)
        m_Command.QueueFrame(m_Live.BuildReadProgramChannel(ch, kSlotCount));
    ASSERT_TRUE(Drain());
    EXPECT_EQ(m_SlotNames.back(), name);
    EXPECT_EQ(m_Owner.m_nLastProgramReads, 1);
    ExpectSameChannels(ProgramBank().back(), *program);
}

TEST_F(CommandAgainstSimTest, EachUnitAnswersItsOwnIdAndTakesANewOne) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    const auto fresh = std::make_unique<CAudio_Data>();
    m_Live.GetIn(0).SetName("Kick");
    m_Command.QueueFrame(m_Live.GetIn(0).BuildNameFrame());
    ASSERT_TRUE(Drain());

    // The edit for ID 1 went to that unit alone.
    ReadLiveChannels();
    EXPECT_EQ(m_Command.GetScratch().GetIn(0).GetName(), "Kick");
    g_CurrentDeviceId = kSecondId;
    ReadLiveChannels();
    EXPECT_EQ(m_Command.GetScratch().GetIn(0).GetName(), fresh->GetIn(0).GetName());
    ProbeSilentThenAnswering(kFreeId, kSecondId);

    // An ID another unit has is neither taken nor answered, so the retry limit settles it.
    g_CurrentDeviceId = kSecondId;
    m_Command.QueueChangeDeviceId(kFirstId);
    SendAndGiveUp();
    m_Command.QueueFrame(m_Live.BuildMeterRequest());
    m_Command.SendHead();
    ASSERT_TRUE(AwaitReply());
    ASSERT_TRUE(m_Command.IsQueueEmpty()) << "the refused ID change was answered";
    EXPECT_TRUE(m_Owner.m_ConfirmedIds.empty());
    EXPECT_EQ(g_CurrentDeviceId, kSecondId);

    m_Command.QueueChangeDeviceId(kFreeId);
    m_Command.QueueFrame(m_Live.BuildMeterRequest()); // cleared by the confirmation
    m_Command.SendHead();
    ASSERT_TRUE(AwaitReply());
    EXPECT_TRUE(m_Command.IsQueueEmpty());
    EXPECT_EQ(m_Owner.m_ConfirmedIds, std::vector<std::uint8_t>{kFreeId});
    EXPECT_EQ(g_CurrentDeviceId, kFreeId);
    EXPECT_EQ(g_DeviceIdTable[kSecondId - 1], kFreeId);

    ReadLiveChannels();
    EXPECT_EQ(m_Command.GetScratch().GetIn(0).GetName(), fresh->GetIn(0).GetName());
    ProbeSilentThenAnswering(kSecondId, kFreeId);
}

TEST_F(CommandAgainstSimTest, MeterReplyFillsLiveLevels) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    m_Command.QueueFrame(m_Live.BuildMeterRequest());
    ASSERT_TRUE(Drain());
    for (int i = 0; i < CAudio_Data::kMeterCount; ++i) {
        SCOPED_TRACE("meter " + std::to_string(i));
        EXPECT_NE(m_Live.GetMeter(i), CAudio_Data::kMeterSilent);
        EXPECT_EQ(m_Live.GetMeter(i) & ~kLevelBits, 0);
    }
}

TEST_F(CommandAgainstSimTest, LostReplyEndsConnectionOnSixthTick) {
    ASSERT_NO_FATAL_FAILURE(Connect({"--drop-every", "3"}));
    QueueConnectionRead();
    const std::size_t queued = m_Command.GetQueueSize();
    for (int answered = 0; answered < 2; ++answered) {
        ASSERT_FALSE(Tick());
        ASSERT_TRUE(AwaitReply());
    }
    ASSERT_EQ(m_Command.GetQueueSize(), queued - 2);

    ASSERT_FALSE(Tick()); // its reply is the one the line loses
    const Frame lost = m_Command.GetHead()->m_Frame;
    for (int tick = 1; tick <= kMaxRetries; ++tick) {
        ASSERT_FALSE(Tick()) << "gave up on tick " << tick;
        EXPECT_FALSE(m_Command.IsReady());
        EXPECT_EQ(m_Command.GetHead()->m_nRetries, tick);
        EXPECT_EQ(m_Command.GetHead()->m_Frame, lost);
    }
    EXPECT_TRUE(Tick());
    EXPECT_FALSE(m_Command.IsOpen());
    EXPECT_TRUE(m_Command.IsQueueEmpty());
    EXPECT_TRUE(m_Command.IsReady());

    // Anything written in the meantime reaches the simulator before this request does.
    ASSERT_TRUE(m_Command.OpenPort(m_strPort, &m_Owner));
    m_Command.QueueFrame(m_Live.BuildMeterRequest());
    ASSERT_TRUE(Drain());
    const std::string log = simtest::ReadText(LogPath());
    // Each line starts with a 12-character time stamp, then the direction.
    std::istringstream lines(log);
    std::size_t requests = 0;
    for (std::string line; std::getline(lines, line);)
        requests += line.size() > 20 && line.compare(12, 8, " pc>dsp ") == 0 ? 1 : 0;
    EXPECT_EQ(requests, 4u) << log;
}

} // namespace

namespace {

// The lines of a trace with the time stamp cut off; notes ("---") and discarded bytes left out.
std::vector<std::string> FrameLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.size() <= CTraceLine::kTimeChars + 1)
            continue;
        std::string body = line.substr(CTraceLine::kTimeChars + 1);
        if (body.rfind("---", 0) != 0 && body.find(" discarded ") == std::string::npos)
            lines.push_back(std::move(body));
    }
    return lines;
}

TEST_F(CommandAgainstSimTest, CaptureOfAConnectionReadsLikeTheSimulatorsLog) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--noise", "--seed", "3"}}) {
        SCOPED_TRACE(args.empty() ? "clean line" : "noise");
        std::filesystem::remove(LogPath());
        ASSERT_NO_FATAL_FAILURE(Connect(args));
        CTrafficLog capture;
        m_Command.SetTrafficTap(&capture);
        QueueConnectionRead();
        const bool drained = Drain();
        m_Command.SetTrafficTap(nullptr);
        ASSERT_TRUE(drained);

        std::vector<std::string> sent;
        std::size_t received = 0, discarded = 0;
        for (std::uint64_t n = capture.Begin(); n < capture.End(); ++n) {
            const TrafficRecord& r = capture.At(n);
            if (r.m_Direction == TraceDirection::ToDevice)
                sent.emplace_back(r.m_Meaning.View());
            else if (r.m_Kind == TraceKind::Frame)
                ++received;
            else
                discarded += r.m_Kind == TraceKind::Discarded ? 1 : 0;
            EXPECT_NE(r.m_Kind, TraceKind::Damaged);
        }
        // 43 tracked requests and the untracked one for the interface names.
        ASSERT_EQ(sent.size(), 44u);
        EXPECT_EQ(received, 44u);
        EXPECT_EQ(discarded > 0, !args.empty()) << "noise shows as discarded bytes";
        EXPECT_EQ(sent.front(), "read name, slot 30");
        EXPECT_EQ(sent[30], "read name, slot 0");
        EXPECT_EQ(sent[31], "read interface names");
        EXPECT_EQ(sent[32], "read live INPUT A");
        EXPECT_EQ(sent[36], "read live OUTPUT 1");
        EXPECT_EQ(sent.back(), "read live OUTPUT 8");

        // The simulator has written its last line once the console has read its last reply.
        const std::vector<std::string> ours = FrameLines(capture.CaptureText());
        const std::vector<std::string> theirs = FrameLines(simtest::ReadText(LogPath()));
        EXPECT_EQ(ours.size(), 88u);
        EXPECT_EQ(ours, theirs);
    }
}

} // namespace
