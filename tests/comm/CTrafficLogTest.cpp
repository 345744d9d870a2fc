/*
 * Tests the traffic trace. CFrameDecoder::Describe gives a frame a one-line meaning, and
 * CTraceLine formats a trace line with time, header, meaning and every byte. CTrafficLog keeps a
 * ring of records numbered from the first one ever added. A CCommand with a traffic tap records
 * each whole frame, damaged frame and discarded run as its parser meets them, and also what
 * SendHead writes. The later tests check the device search's record of possible duplicate IDs and
 * the CLineHealth window of recent damage. Tests that move g_CurrentDeviceId or g_DeviceIdTable
 * reset them when they end.
 */
#include "CommandTestSupport.h"

#include "comm/CCommand.h"
#include "comm/CDeviceSearch.h"
#include "comm/CTrafficLog.h"
#include "comm/Trace/CTraceLine.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A single 0xFF before each fed reply.
const Bytes kFF{0xFF};

struct MeaningCase {
    const char* name;
    TraceDirection direction;
    Bytes frame;
    std::string meaning;
};

constexpr auto kTo = TraceDirection::ToDevice;
constexpr auto kFrom = TraceDirection::FromDevice;
const Bytes k6(6, 0);

// Channel 0x55 is the name channel. Channels 0 to 3 are inputs A to D and channels 4 to 11 are
// outputs 1 to 8, so channel 5 is OUTPUT 2. An edit's item byte picks the part. On an output, item
// 1 is gain, mute and delay, item 3 is the crossover, and item 9 is band 6. On an input, item 1 is
// the name and item 2 is band 1. A 'Q' to slot 0 reads live and to any other slot recalls it. In a
// name answer, the spaces are trimmed and the 0x01 shows as '.'.
const MeaningCase kMeanings[] = {
    {"read_name", kTo, LineFrame('w', 1, 12, 0x55, 0, k6), "read name, slot 12"},
    {"read_stored_channel", kTo, LineFrame('w', 1, 3, 5, 0, k6), "read slot 3, OUTPUT 2"},
    {"read_live", kTo, LineFrame('Q', 1, 0, 2, 0, k6), "read live INPUT C"},
    {"recall", kTo, LineFrame('Q', 1, 7, 0, 0, k6), "recall slot 7, INPUT A"},
    {"edit_output_settings", kTo, LineFrame('R', 1, 0, 5, 1, k6), "edit OUTPUT 2 gain, mute, delay"},
    {"edit_output_band", kTo, LineFrame('R', 1, 0, 11, 9, k6), "edit OUTPUT 8 EQ band 6"},
    {"edit_output_crossover", kTo, LineFrame('R', 1, 0, 4, 3, k6), "edit OUTPUT 1 crossover"},
    {"edit_input_name", kTo, LineFrame('R', 1, 0, 1, 1, Bytes(8, 'a')), "edit INPUT B name"},
    {"edit_input_band", kTo, LineFrame('R', 1, 0, 0, 2, k6), "edit INPUT A EQ band 1"},
    {"store_name", kTo, LineFrame('X', 1, 4, 0x55, 0, Bytes(12, ' ')), "store name, slot 4"},
    {"meter_request", kTo, LineFrame('W', 7, 7, 7, 7, k6), "meter request"},
    {"search_probe", kTo, {0xA5, 0x73, 0x05, 0, 0, 0, 0x01, 0x05, 0x72, 0xAA}, "search probe ID 5"},
    {"change_id", kTo, LineFrame('t', 3, 0, 0, 0, {9}), "change ID 3 to 9"},
    {"interface_request", kTo, LineFrame('u', 1, 0, 0, 0, k6), "read interface names"},
    {"name_answer", kFrom, LineFrame('S', 1, 12, 0x55, 0, {' ', 'M', 'i', 'x', 0x01, ' ', ' ', ' ', ' ', ' ', ' ', ' '}), "name, slot 12 \"Mix.\""},
    {"live_record", kFrom, LineFrame('S', 1, 0, 11, 0, Bytes(62, 0)), "live record OUTPUT 8"},
    {"stored_record", kFrom, LineFrame('w', 1, 30, 3, 0, Bytes(50, 0)), "record slot 30, INPUT D"},
    {"accepted", kFrom, LineFrame('T', 1, 0, 0, 0, {}), "accepted"},
    {"refused", kFrom, LineFrame('U', 1, 0, 0, 0, {}), "not accepted"},
    {"search_answer", kFrom, LineFrame('s', 5, 0, 0, 0, {5}), "search answer ID 5"},
    {"unknown", kFrom, LineFrame('Z', 1, 0, 0, 0, {}), "unknown code 0x5A"},
    {"cut_short", kFrom, {0xA5, 'T', 1}, "incomplete frame"},
};

class MeaningTest : public ::testing::TestWithParam<MeaningCase> {};

TEST_P(MeaningTest, FrameIsDescribed) {
    CFrameDecoder::Meaning meaning;
    CFrameDecoder::Describe(GetParam().direction, GetParam().frame, meaning);
    EXPECT_EQ(meaning.View(), GetParam().meaning);
}

// Each instance is named after its case, so a failure names the frame it describes.
INSTANTIATE_TEST_SUITE_P(Frames, MeaningTest, ::testing::ValuesIn(kMeanings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TraceLine, ShowsHeaderMeaningAndEveryByte) {
    std::string line;
    CTraceLine::AppendBody(line, TraceDirection::ToDevice, TraceKind::Frame,
                           Bytes{0xA5, 0x73, 0x05, 0, 0, 0, 0x01, 0x05, 0x72, 0xAA});
    // The line gives the direction, the kind, the code, the header fields and the meaning, then
    // every byte in hex after the bar.
    EXPECT_EQ(line, "pc>dsp frame 's' dev=5 slot=0 ch=0 item=0 len=1 search probe ID 5 | "
                    "A5 73 05 00 00 00 01 05 72 AA");
    line.clear();
    // The count passed in (140) is printed instead of the number of bytes shown, so a long run can
    // be reported with only some of its bytes listed.
    CTraceLine::AppendBody(line, TraceDirection::FromDevice, TraceKind::Discarded,
                           Bytes{0x12, 0xA5}, FrameDamage::None, 140);
    EXPECT_EQ(line, "dsp>pc discarded 140 bytes | 12 A5");
    line.clear();
    CTraceLine::AppendBody(line, TraceDirection::FromDevice, TraceKind::Discarded, Bytes{0x12});
    // A count of one is printed as "byte", in the singular.
    EXPECT_EQ(line, "dsp>pc discarded 1 byte | 12");

    std::string stamp;
    CTraceLine::AppendTime(stamp, CTraceLine::NowMicros());
    // The time stamp always has kTimeChars characters, with ':' at index 2 and '.' at index 8.
    ASSERT_EQ(stamp.size(), CTraceLine::kTimeChars);
    EXPECT_EQ(stamp[2], ':');
    EXPECT_EQ(stamp[8], '.');
}

TEST(TrafficLog, RingKeepsTheNewestAndNumbersOn) {
    // With room for 3 records, five frames leave numbers 2, 3 and 4. Numbers keep counting past
    // the ring, and At takes that absolute number, so a record already overwritten such as number
    // 1 throws out_of_range.
    CTrafficLog log(3);
    for (std::uint8_t id = 1; id <= 5; ++id)
        log.FrameSent(LineFrame('s', id, 0, 0, 0, {id}));
    EXPECT_EQ(log.Begin(), 2u);
    EXPECT_EQ(log.End(), 5u);
    ASSERT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.At(2).Device(), 3);
    EXPECT_EQ(log.At(4).Device(), 5);
    EXPECT_EQ(log.At(4).m_Meaning.View(), "search probe ID 5");
    EXPECT_THROW(log.At(1), std::out_of_range);

    // Clear empties the ring but keeps the numbering, so the next record is number 5.
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
    // While paused, frames are dropped without using up a number, so the frame sent after
    // unpausing is still number 5.
    log.SetPaused(true);
    log.FrameSent(LineFrame('W', 1, 1, 1, 1, k6));
    EXPECT_EQ(log.Size(), 0u);
    log.SetPaused(false);
    log.FrameSent(LineFrame('W', 1, 1, 1, 1, k6));
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.At(5).Code(), 'W');
    EXPECT_EQ(log.At(5).Payload().size(), 6u);
}

// What the parser saw, record by record.
struct Seen {
    TraceKind kind;
    FrameDamage damage;
    Bytes bytes;
    bool operator==(const Seen&) const = default;
};

// Walks the numbers from Begin to End and copies each record's kind, damage and bytes so they can
// be compared as a whole.
std::vector<Seen> Records(const CTrafficLog& log) {
    std::vector<Seen> seen;
    for (std::uint64_t n = log.Begin(); n < log.End(); ++n) {
        const TrafficRecord& r = log.At(n);
        seen.push_back({r.m_Kind, r.m_Damage, Bytes(r.Bytes().begin(), r.Bytes().end())});
    }
    return seen;
}

TEST(TrafficTap, RecordsFramesDamageAndDiscardedBytesAsTheParserMeetsThem) {
    const Bytes good = LineFrame('T', 1, 0, 0, 0, {});
    Bytes badSum = LineFrame('s', 5, 0, 0, 0, {5});
    badSum[badSum.size() - 2] ^= 0xFF;
    Bytes badEnd = LineFrame('T', 1, 0, 0, 0, {});
    badEnd.back() = 0x00;
    // The length byte 200 can't fit a frame, so this is recorded as BadLength.
    const Bytes tooLong{0xA5, 's', 5, 0, 0, 0, 200};
    // The trailing 0xA5 opens no frame here, so it is discarded together with the noise as one
    // run.
    const Bytes noise{0x12, 0x34, 0xA5};

    CCommand command;
    CTrafficLog log;
    command.SetTrafficTap(&log);
    command.FeedBytes(Cat({noise, kFF, kFF, good}));
    command.FeedBytes(Cat({kFF, badSum}));
    command.FeedBytes(Cat({kFF, badEnd}));
    command.FeedBytes(Cat({kFF, tooLong}));
    // When one read holds two frames, only the first is parsed. The second is recorded as
    // discarded, with its lead 0xFF included.
    command.FeedBytes(Cat({kFF, good, kFF, good})); // the second frame of one read is dropped
    // Three frames were damaged: the bad checksum, the bad end byte and the impossible length.
    EXPECT_EQ(command.GetDamagedFrames(), 3u);

    const std::vector<Seen> expected{
        {TraceKind::Discarded, FrameDamage::None, {0x12, 0x34, 0xA5}},
        {TraceKind::Frame, FrameDamage::None, good},
        {TraceKind::Damaged, FrameDamage::BadChecksum, badSum},
        {TraceKind::Damaged, FrameDamage::BadEnd, badEnd},
        {TraceKind::Damaged, FrameDamage::BadLength, tooLong},
        {TraceKind::Frame, FrameDamage::None, good},
        {TraceKind::Discarded, FrameDamage::None, Cat({kFF, good})},
    };
    EXPECT_EQ(Records(log), expected);
    // A damaged frame's meaning names its damage and still decodes it when the length allows. With
    // a bad length only "impossible length" is given.
    EXPECT_EQ(log.At(2).m_Meaning.View(), "bad checksum: search answer ID 5");
    EXPECT_EQ(log.At(4).m_Meaning.View(), "impossible length");
    for (std::uint64_t n = log.Begin(); n < log.End(); ++n)
        EXPECT_EQ(log.At(n).m_Direction, TraceDirection::FromDevice);

    // A frame cut over reads is one record; with the tap removed nothing more is recorded.
    for (std::size_t cut = 1; cut < good.size(); ++cut) {
        // The frame is split after every possible byte. Each split still adds exactly one record
        // holding the whole frame, so the parser joins the pieces across reads.
        const std::uint64_t before = log.End();
        command.FeedBytes(Cat({kFF, Bytes(good.begin(), good.begin() + cut)}));
        command.FeedBytes(Bytes(good.begin() + cut, good.end()));
        ASSERT_EQ(log.End(), before + 1) << "cut after " << cut;
        EXPECT_EQ(log.At(before).Bytes().size(), good.size());
    }
    // Removing the tap stops the records, but the command keeps counting damage, so the bad
    // checksum raises the count to 4.
    command.SetTrafficTap(nullptr);
    const std::uint64_t end = log.End();
    command.FeedBytes(Cat({noise, kFF, badSum, kFF, good}));
    EXPECT_EQ(log.End(), end);
    EXPECT_EQ(command.GetDamagedFrames(), 4u);
}

TEST(TrafficTap, RecordsWhatSendHeadWrites) {
    PtyMaster line;
    CCommand command;
    CTrafficLog log;
    command.SetTrafficTap(&log);
    ASSERT_TRUE(command.OpenPort(line.SlavePath(), nullptr));
    CAudio_Data live;
    command.QueueFrame(live.BuildMeterRequest());
    ASSERT_TRUE(command.SendHead());
    ASSERT_EQ(log.Size(), 1u);
    const TrafficRecord& r = log.At(0);
    EXPECT_EQ(r.m_Direction, TraceDirection::ToDevice);
    // The record holds the frame as queued, so the three 0xFF lead bytes written before it are not
    // part of it.
    EXPECT_EQ(Bytes(r.Bytes().begin(), r.Bytes().end()), command.GetHead()->m_Frame);
    EXPECT_EQ(r.m_Meaning.View(), "meter request");
    command.ClosePort();
}

// A reply from another device than the request in flight was sent to is marked with the ID
// that was asked, in the record and in its line; with nothing in flight the current device is
// the one asked. An ID change is answered from the new ID.
TEST(TrafficTap, MarksAReplyFromAnotherDeviceThanAsked) {
    // asked is the ID that the note must name. A value of 0 means the reply must not be marked.
    const struct {
        const char* name;
        Bytes request; // empty: nothing in flight
        Bytes reply;
        std::uint8_t asked; // 0: not marked
    } cases[] = {
        {"record_of_the_device_asked", LineFrame('Q', 1, 0, 4, 0, Bytes(6, 0)),
         LineFrame('S', 1, 0, 4, 0, Bytes(62, 0)), 0},
        {"record_of_another_device", LineFrame('Q', 1, 0, 4, 0, Bytes(6, 0)),
         LineFrame('S', 2, 0, 4, 0, Bytes(62, 0)), 1},
        {"acceptance_of_another_device", LineFrame('R', 3, 0, 4, 1, Bytes(6, 0)),
         LineFrame('T', 4, 0, 0, 0, {}), 3},
        {"id_change_from_the_new_id", LineFrame('t', 1, 0, 0, 0, {9}),
         LineFrame('t', 9, 0, 0, 0, {9}), 0},
        {"id_change_from_the_old_id", LineFrame('t', 1, 0, 0, 0, {9}),
         LineFrame('t', 1, 0, 0, 0, {9}), 9},
        {"meters_with_nothing_asked", {}, LineFrame('W', 6, 0, 0, 0, Bytes(12, 0)), 1},
        {"search_answer_with_nothing_asked", {}, LineFrame('s', 6, 0, 0, 0, {6}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_CurrentDeviceId = 1; // an answered ID change moves it
        CCommand command;
        CTrafficLog log;
        command.SetTrafficTap(&log);
        // Queueing the request and clearing ready makes it count as in flight for the reply that
        // follows. With no request, the current device is the one taken as asked.
        if (!c.request.empty()) {
            command.QueueFrame(c.request);
            command.SetReady(false);
        }
        command.FeedBytes(Cat({kFF, c.reply}));
        ASSERT_EQ(log.Size(), 1u);
        const TrafficRecord& r = log.At(0);
        EXPECT_EQ(r.m_nAskedDevice, c.asked);
        EXPECT_EQ(Bytes(r.Bytes().begin(), r.Bytes().end()), c.reply);
        std::string line;
        CTrafficLog::AppendLine(line, r);
        const std::string note =
            "  <- from another device: ID " + std::to_string(c.asked) + " was asked";
        // The note is added at the end of the line only for a marked reply.
        EXPECT_EQ(line.ends_with(note), c.asked != 0) << line;
    }
    g_CurrentDeviceId = 1;
    // An answered ID change moves the current ID and may write the table, so both are reset before
    // the next test.
    g_DeviceIdTable.fill(0);
}

// The search keeps an ID whose probe drew damage or two answers, and tells it apart.
TEST(SearchDuplicates, DamagedOrDoubledAnswersMarkTheProbedId) {
    CCommand command;
    // The search covers IDs 3 to 6. ID 4's answer has a corrupted checksum, which stands for two
    // units answering at once.
    CDeviceSearch::Begin(command, 3, 6);
    Bytes collided = LineFrame('s', 4, 0, 0, 0, {4});
    collided[collided.size() - 2] ^= 0x5A;
    // Sends the next probe, feeds its answer if there is one, then ticks until the command is
    // ready again or the probe has used up its retries.
    const auto probe = [&](const Bytes& answer) {
        ASSERT_TRUE(CDeviceSearch::Tick(command, 6).progress);
        if (!answer.empty())
            command.FeedBytes(answer);
        for (int tick = 0; !command.IsReady() && tick <= CDeviceSearch::kMaxRetries; ++tick)
            CDeviceSearch::Tick(command, 6);
    };
    probe(Cat({kFF, LineFrame('s', 3, 0, 0, 0, {3})}));
    probe(Cat({kFF, collided})); // 4: both answered at once
    // ID 5 answers properly here. A second answer from 5 arrives later, during the probe for 6.
    probe(Cat({kFF, LineFrame('s', 5, 0, 0, 0, {5})}));
    // 5's twin answers late, while the probe for 6 is out; that answers 6 nothing, and 6
    // itself stays silent until its probe is given up.
    probe(Cat({kFF, LineFrame('s', 5, 0, 0, 0, {5})}));
    // Ticks on until the search reports done, with at most 20 ticks.
    for (int tick = 0; !CDeviceSearch::IsDone(command) && tick < 20; ++tick)
        CDeviceSearch::Tick(command, 6);
    EXPECT_TRUE(CDeviceSearch::IsDone(command));
    // Only proper answers are found, so 3 and 5 are returned. ID 4, whose probe drew only damage,
    // is listed with 5 as a possible duplicate.
    EXPECT_EQ(CDeviceSearch::Finish(command), (std::vector<std::uint8_t>{3, 5}));
    EXPECT_EQ(CDeviceSearch::PossibleDuplicates(), (std::vector<std::uint8_t>{4, 5}));

    // A clean search forgets the last one's suspicion.
    CDeviceSearch::Begin(command, 3, 3);
    // A new search starts with an empty duplicate list, so a clean answer leaves it empty.
    probe(Cat({kFF, LineFrame('s', 3, 0, 0, 0, {3})}));
    EXPECT_EQ(CDeviceSearch::Finish(command), std::vector<std::uint8_t>{3});
    EXPECT_TRUE(CDeviceSearch::PossibleDuplicates().empty());
    g_DeviceIdTable.fill(0);
}

} // namespace

#include "comm/CLineHealth.h"

namespace {

TEST(LineHealth, TroubleIsToldWhileDamageIsRecentAndClearedAfterAQuietWindow) {
    CLineHealth health;
    std::int64_t now = 0;
    // Looks every 100 ms, as the meter timer does, up to the given time.
    const auto lookUntil = [&](std::uint64_t damaged, std::int64_t until) {
        std::string text;
        for (; now <= until; now += 100)
            text = health.Update(damaged, now);
        return text;
    };
    // The first look only sets the baseline, so the 7 frames counted before it are never reported.
    EXPECT_EQ(lookUntil(7, 0), ""); // damage from before the first look is not this connection's
    EXPECT_EQ(lookUntil(8, 100), "Line trouble: 1 damaged frame in the last 10 s");
    // Both damage counts are measured against the baseline 7. At 100 that gives 8 - 7 = 1 frame,
    // and at 200 it gives 12 - 7 = 5.
    EXPECT_EQ(lookUntil(12, 200), "Line trouble: 5 damaged frames in the last 10 s");
    EXPECT_EQ(lookUntil(12, 10000), "Line trouble: 5 damaged frames in the last 10 s");
    // Damage ages out 10 s after it was seen. The one frame seen at 100 is gone at 10100, which
    // leaves 4, and the four seen at 200 are gone at 10200.
    EXPECT_EQ(lookUntil(12, 10100), "Line trouble: 4 damaged frames in the last 10 s");
    EXPECT_EQ(lookUntil(12, 10200), "");
    EXPECT_FALSE(health.IsTroubled());
    EXPECT_EQ(lookUntil(13, 10300), "Line trouble: 1 damaged frame in the last 10 s");
    // No looks while disconnected: the damage counted meanwhile (a search) is left out, the
    // connection's own news ages out as before.
    now = 20000;
    // The jump from 13 to 40 comes with no looks in between, so it is not counted. The frame seen
    // at 10300 is still less than 10 s old at 20000 and has aged out by 20300.
    EXPECT_EQ(lookUntil(40, 20000), "Line trouble: 1 damaged frame in the last 10 s");
    EXPECT_EQ(lookUntil(40, 20300), "");
}

} // namespace
