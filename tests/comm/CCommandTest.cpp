/*
 * Tests of CCommand, the serial command object, on a pseudo-terminal line and, in CommandReplies,
 * on bytes fed straight to the parser. They cover how the receive parser hunts for and rebuilds
 * frames across reads, how a reply to the queued head either drops it or charges a retry, port
 * opening and closing, ID search and ID change, the filling of the program bank and the detection
 * of an echoing line. The parser writes found IDs into the global g_DeviceIdTable, so each fixture
 * resets that table before and after each test. Table-driven cases run as parameterised tests
 * named after their cases.
 */
#include "comm/CCommand.h"

#include "CommandTestSupport.h"
#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <ostream>

namespace {

// A probe to ID n and that ID's answer are byte for byte the same frame, which is what the echo
// test at the end rests on.
Bytes SearchAnswer(std::uint8_t id) {
    return LineFrame('s', id, 0, 0, 0, {id});
}
Bytes Probe(std::uint8_t id) {
    return LineFrame('s', id, 0, 0, 0, {id});
}
// Across the parser cases a frame counts as started only when 0xA5 follows an 0xFF directly.
const Bytes kFF{0xFF};

// Entry i holds ID i + 1. Tests that count found IDs fill the table with zeros first.
void ResetDeviceIds() {
    g_CurrentDeviceId = 1;
    for (int i = 0; i < kDeviceIdCount; ++i)
        g_DeviceIdTable[i] = static_cast<std::uint16_t>(i + 1);
}

std::vector<int> FoundIds() {
    std::vector<int> ids;
    for (auto id : g_DeviceIdTable)
        if (id != 0)
            ids.push_back(id);
    return ids;
}

// What the parser left behind after a sequence of reads.
struct Outcome {
    std::vector<int> ids; // search answers entered in the (emptied) ID table
    bool ready;           // sending re-armed
    std::size_t queued;   // 1 = the pending request is still queued
    bool operator==(const Outcome&) const = default;
};
// Lets gtest print a mismatching Outcome readably.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "{ids:";
    for (int id : o.ids)
        os << ' ' << id;
    return os << ", ready " << o.ready << ", queued " << o.queued << '}';
}

class CommandOnLine : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDeviceIds();
        ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
    }
    void TearDown() override {
        m_Command.ClosePort();
        ResetDeviceIds();
    }

    // One read's worth of bytes onto the line, then the window's receive handler once. No bytes:
    // the handler runs on a quiet line.
    void Pump(const Bytes& bytes) {
        // The notification count is taken before the write, so WaitForData waits for a new one.
        // OnReceive then runs once and must read exactly these bytes, so each entry of a case's
        // reads is one read. An empty read skips the wait and must read 0 bytes.
        if (!bytes.empty()) {
            const int seen = m_Owner.DataNotifications();
            m_Line.Write(bytes);
            ASSERT_TRUE(m_Owner.WaitForData(seen));
        }
        m_Command.OnReceive();
        ASSERT_EQ(m_Command.GetLastReadSize(), bytes.size());
    }

    // A request awaiting its reply (by default the probe for ID 5), with the ID table empty.
    void AwaitReply(Bytes request = Probe(5)) {
        // SetReady(false) leaves the request as if sent: a matching reply drops it and re-arms
        // sending.
        g_DeviceIdTable.fill(0);
        m_Command.ClearQueue();
        m_Command.QueueFrame(std::move(request));
        m_Command.SetReady(false);
    }

    Outcome Result() const { return {FoundIds(), m_Command.IsReady(), m_Command.GetQueueSize()}; }

    // Sends the head and returns what reached the line.
    Bytes SendAndCapture(std::size_t frameLength) {
        EXPECT_TRUE(m_Command.SendHead());
        // SendHead writes three 0xFF in front of the frame, so 3 more bytes are read than the
        // frame's length.
        return m_Line.Read(3 + frameLength);
    }

    PtyMaster m_Line;
    RecordingOwner m_Owner;
    CCommand m_Command;
    CAudio_Data m_Data;
};

struct ParserCase {
    const char* name;
    std::vector<Bytes> reads;
    Outcome expected;
};

// kFound5 means ID 5 was entered, sending re-armed and the queue is empty. kNothing means nothing
// was found, the reply is still awaited and the probe is still queued.
const Outcome kFound5{{5}, true, 0};
const Outcome kNothing{{}, false, 1};

// The cases show what the parser accepts. 0xFF 0x00 0xA5 starts nothing. A length byte of 92 or
// 255 drops the frame, and the next good frame is still found, even in a later read. With two
// answers in one read only the first reaches the table. An empty read while hunting re-arms
// sending but keeps the request, while one during a partial header just waits.
const ParserCase kParserCases[] = {
    {"clean", {Cat({kFF, SearchAnswer(5)})}, kFound5},
    {"noise_then_single_ff",
     {Cat({{0x00, 0x13, 0xA5, 0x7F, 0x42}, kFF, SearchAnswer(5)})},
     kFound5},
    {"run_of_ff", {Cat({{0xFF, 0xFF, 0xFF, 0xFF}, SearchAnswer(5)})}, kFound5},
    {"ff_00_a5_is_no_start", {Cat({{0xFF, 0x00}, SearchAnswer(5)})}, kNothing},
    {"a5_without_ff_is_no_start", {SearchAnswer(5)}, kNothing},
    {"ff_ends_one_read_a5_starts_next", {{0x00, 0xFF}, SearchAnswer(5)}, kFound5},
    {"two_frames_in_one_read_keep_first",
     {Cat({kFF, SearchAnswer(3), kFF, SearchAnswer(7)})},
     {{3}, true, 0}},
    {"bad_end_byte",
     {[] {
         Bytes f = Cat({kFF, SearchAnswer(5)});
         // Checksum intact, end byte wrong: the frame is still rejected.
         f.back() = 0xAB;
         return f;
     }()},
     kNothing},
    {"bad_checksum",
     {[] {
         Bytes f = Cat({kFF, SearchAnswer(5)});
         // Flips the lowest bit of the checksum, the byte just before the end byte.
         f[f.size() - 2] ^= 0x01;
         return f;
     }()},
     kNothing},
    {"oversize_length_dropped_then_next_frame",
     {Cat({{0xFF, 0xA5, 's', 5, 0, 0, 0, 92}, Bytes(30, 0x11)}), Cat({kFF, SearchAnswer(5)})},
     kFound5},
    {"oversize_length_in_later_read",
     {{0xFF, 0xA5, 's', 5}, Cat({{0, 0, 0, 255}, Bytes(40, 0x22)}), Cat({kFF, SearchAnswer(5)})},
     kFound5},
    {"header_over_three_reads", {{0xFF, 0xA5, 's'}, {5, 0, 0}, {0, 1, 5, 0x72, 0xAA}}, kFound5},
    {"quiet_line_while_hunting_rearms", {{}}, {{}, true, 1}},
    // Five bytes held, then a full read: the read is cut at the buffer's end.
    {"read_past_the_assembly_buffer",
     {{0xFF, 0xA5, 's', 5, 0, 0}, Cat({{0, 1, 5, 0x72, 0xAA}, Bytes(95, 0x33)})},
     kFound5},
    {"quiet_line_while_collecting_waits",
     {{0xFF, 0xA5, 's', 5}, {}, {0, 0, 0, 1, 5, 0x72, 0xAA}},
     kFound5},
};

// gtest prints the case name instead of the raw bytes.
void PrintTo(const ParserCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class ParserCaseTest : public CommandOnLine, public ::testing::WithParamInterface<ParserCase> {};

TEST_P(ParserCaseTest, ReadsGiveOutcome) {
    const std::vector<int>& ids = GetParam().expected.ids;
    // The probe names the expected ID, so a matching answer counts as the reply. The parser is
    // back to hunting at the end, with no partial frame left.
    AwaitReply(Probe(static_cast<std::uint8_t>(ids.empty() ? 5 : ids.front())));
    for (const Bytes& read : GetParam().reads)
        Pump(read);
    EXPECT_EQ(Result(), GetParam().expected);
    EXPECT_TRUE(m_Command.IsHunting());
}

INSTANTIATE_TEST_SUITE_P(Reads, ParserCaseTest, ::testing::ValuesIn(kParserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each frame is split at every point from 1 to size − 1 over two reads. Both a search answer and
// an output record for channel 11 are tried. ClearLiveComplete makes the live-complete check
// belong to this cut only. Byte 9 of the record lands in scratch output 7, which is channel 11 −
// 4.
TEST_F(CommandOnLine, FrameCutAtEveryOffsetIsReassembled) {
    Bytes record(62, 0);
    record[9] = 230; // output gain
    const Bytes frames[] = {
        Cat({kFF, SearchAnswer(5)}),
        Cat({kFF, LineFrame('S', 1, 0, 11, 0, record)}),
    };
    for (const Bytes& bytes : frames) {
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "code " << char(bytes[2]) << " cut " << cut);
            AwaitReply(bytes[2] == 's' ? Probe(5) : LineFrame('Q', 1, 0, 11, 0, Bytes(6, 0)));
            m_Command.ClearLiveComplete();
            Pump(Bytes(bytes.begin(), bytes.begin() + cut));
            Pump(Bytes(bytes.begin() + cut, bytes.end()));
            const bool isSearch = bytes[2] == 's';
            EXPECT_EQ(Result(),
                      (Outcome{isSearch ? std::vector<int>{5} : std::vector<int>{}, true, 0}));
            EXPECT_EQ(m_Command.IsLiveComplete(), !isSearch);
        }
    }
    EXPECT_EQ(m_Command.GetScratch().GetOut(7).GetGain(), 230);
}

struct ReplyCase {
    const char* name;
    Bytes request;
    Bytes reply;
    bool headDropped; // false: the request waits on, one retry spent, and goes out again
};

// The code letters of these requests are the ones the cases below answer: 'R' edits get 'T' or
// 'U', 'Q' live reads and program-name reads get 'S', and so on.
const Bytes kReadOutput1 = LineFrame('Q', 1, 0, 4, 0, Bytes(6, 0));
const Bytes kReadInputC = LineFrame('Q', 1, 0, 2, 0, Bytes(6, 0));
const Bytes kReadName5 = LineFrame('w', 1, 5, 0x55, 0, Bytes(6, 0));
const Bytes kReadStoredInputC = LineFrame('w', 1, 3, 2, 0, Bytes(6, 0));
const Bytes kEdit = LineFrame('R', 1, 0, 5, 2, Bytes(6, 0));
const Bytes kMeters = LineFrame('W', 1, 1, 1, 1, Bytes(6, 0));
const Bytes kInterfaceNames = LineFrame('u', 1, 0, 0, 0, Bytes(6, 0));
const Bytes kProbe5 = LineFrame('s', 5, 0, 0, 0, {5});
const Bytes kIdTo9 = LineFrame('t', 1, 0, 0, 0, {9});

// A reply drops the head only when its code, device (1), slot, channel and item fit the request
// and its payload has the right size. That means 50 bytes for an input record, 62 for an output
// record, 12 for a name or meters and 50 for interface names. One byte short is refused.
const ReplyCase kReplyCases[] = {
    {"accepted", kEdit, LineFrame('T', 1, 0, 0, 0, {}), true},
    {"not_accepted", kEdit, LineFrame('U', 1, 0, 0, 0, {}), false},
    {"live_input_record", kReadInputC, LineFrame('S', 1, 0, 2, 0, Bytes(50, 0)), true},
    {"live_output_record", kReadOutput1, LineFrame('S', 1, 0, 4, 0, Bytes(62, 0)), true},
    {"live_record_with_item", kReadInputC, LineFrame('S', 1, 0, 2, 1, Bytes(50, 0)), false},
    {"input_channel_with_output_size", kReadInputC, LineFrame('S', 1, 0, 2, 0, Bytes(62, 0)),
     false},
    {"channel_above_outputs", kReadOutput1, LineFrame('S', 1, 0, 12, 0, Bytes(62, 0)), false},
    {"record_of_another_channel", kReadOutput1, LineFrame('S', 1, 0, 5, 0, Bytes(62, 0)), false},
    {"program_name", kReadName5, LineFrame('S', 1, 5, 0x55, 0, Bytes(12, 'A')), true},
    {"program_name_short", kReadName5, LineFrame('S', 1, 5, 0x55, 0, Bytes(11, 'A')), false},
    {"program_name_slot_out_of_range", kReadName5, LineFrame('S', 1, 31, 0x55, 0, Bytes(12, 'A')),
     false},
    {"program_name_of_another_slot", kReadName5, LineFrame('S', 1, 6, 0x55, 0, Bytes(12, 'A')),
     false},
    {"stored_record", kReadStoredInputC, LineFrame('w', 1, 3, 2, 0, Bytes(50, 0)), true},
    {"stored_record_failing_its_checks", kReadStoredInputC, LineFrame('w', 1, 3, 2, 1, Bytes(50, 0)),
     false},
    {"stored_record_of_another_slot", kReadStoredInputC, LineFrame('w', 1, 4, 2, 0, Bytes(50, 0)),
     false},
    {"meters", kMeters, LineFrame('W', 1, 0, 0, 0, Bytes(12, 7)), true},
    {"meters_short", kMeters, LineFrame('W', 1, 0, 0, 0, Bytes(11, 7)), false},
    {"interface_names", kInterfaceNames, LineFrame('u', 1, 0, 0, 0, Bytes(50, 'x')), true},
    {"interface_names_short", kInterfaceNames, LineFrame('u', 1, 0, 0, 0, Bytes(49, 'x')), false},
    {"search_answer", kProbe5, SearchAnswer(5), true},
    {"search_answer_naming_another_id", kProbe5, SearchAnswer(6), false},
    {"search_answer_naming_no_id", kProbe5, LineFrame('s', 5, 0, 0, 0, {}), false},
    {"id_change_naming_another_id", kIdTo9, LineFrame('t', 9, 0, 0, 0, {8}), false},
    {"id_change_naming_no_id", kIdTo9, LineFrame('t', 9, 0, 0, 0, {}), false},
    {"stray_id_change", kReadOutput1, LineFrame('t', 9, 0, 0, 0, {9}), false},
    {"accepted_is_no_record", kReadOutput1, LineFrame('T', 1, 0, 0, 0, {}), false},
    {"record_is_no_acceptance", kEdit, LineFrame('S', 1, 0, 5, 0, Bytes(62, 0)), false},
    {"unknown_code", kReadOutput1, LineFrame('Z', 1, 0, 0, 0, {1, 2}), false},
    // Another processor on the line: whatever it sends, it answers nothing asked of device 1.
    {"accepted_by_another_device", kEdit, LineFrame('T', 2, 0, 0, 0, {}), false},
    {"refused_by_another_device", kEdit, LineFrame('U', 2, 0, 0, 0, {}), false},
    {"live_record_of_another_device", kReadOutput1, LineFrame('S', 2, 0, 4, 0, Bytes(62, 0)),
     false},
    {"program_name_of_another_device", kReadName5, LineFrame('S', 2, 5, 0x55, 0, Bytes(12, 'A')),
     false},
    {"stored_record_of_another_device", kReadStoredInputC,
     LineFrame('w', 2, 3, 2, 0, Bytes(50, 0)), false},
    {"meters_of_another_device", kMeters, LineFrame('W', 2, 0, 0, 0, Bytes(12, 7)), false},
    {"interface_names_of_another_device", kInterfaceNames,
     LineFrame('u', 2, 0, 0, 0, Bytes(50, 'x')), false},
    {"search_answer_from_another_device", kProbe5, LineFrame('s', 6, 0, 0, 0, {5}), false},
    // The processor takes the new ID before it answers: an answer from the old one is not it.
    {"id_change_answered_from_the_old_id", kIdTo9, LineFrame('t', 1, 0, 0, 0, {9}), false},
    {"id_change_answered_from_another_device", kIdTo9, LineFrame('t', 10, 0, 0, 0, {9}), false},
    {"id_change_refused", kIdTo9, LineFrame('U', 1, 0, 0, 0, {}), false},
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyCaseTest : public CommandOnLine, public ::testing::WithParamInterface<ReplyCase> {};

// A second request queued behind the head shows which frame goes out next. Sending is re-armed
// whichever way the reply goes.
TEST_P(ReplyCaseTest, ReplyDecidesWhatGoesOutNext) {
    g_DeviceIdTable.fill(0);
    const Bytes& first = GetParam().request;
    const Frame second = m_Data.BuildReadProgramName(30);
    m_Command.QueueFrame(first);
    m_Command.QueueFrame(second);
    ASSERT_EQ(SendAndCapture(first.size()), Cat({{0xFF, 0xFF, 0xFF}, first}));
    EXPECT_FALSE(m_Command.IsReady());

    Pump(Cat({kFF, GetParam().reply}));
    EXPECT_TRUE(m_Command.IsReady());
    // A dropped head leaves the second request at the head with no retries. A kept head has spent
    // one retry and keeps the refused reply, and neither the device ID nor the ID table has moved.
    EXPECT_EQ(m_Command.GetHead()->m_nRetries, GetParam().headDropped ? 0 : 1);
    if (!GetParam().headDropped) {
        EXPECT_EQ(m_Command.GetHead()->m_LastWrongReply, GetParam().reply);
        EXPECT_EQ(g_CurrentDeviceId, 1);
        EXPECT_EQ(FoundIds(), std::vector<int>{});
    }
    const Frame& next = GetParam().headDropped ? second : first;
    EXPECT_EQ(SendAndCapture(next.size()), Cat({{0xFF, 0xFF, 0xFF}, next}));
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyCaseTest, ::testing::ValuesIn(kReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Flipping bit 6 of the checksum makes the reply unreadable, so the meter request stays at the
// head and sending stays blocked.
TEST_F(CommandOnLine, DamagedReplyKeepsSendingBlocked) {
    const Frame request = m_Data.BuildMeterRequest();
    m_Command.QueueFrame(request);
    ASSERT_EQ(SendAndCapture(request.size()).size(), request.size() + 3);
    Bytes reply = Cat({kFF, LineFrame('T', 1, 0, 0, 0, {})});
    reply[reply.size() - 2] ^= 0x40;
    Pump(reply);
    EXPECT_FALSE(m_Command.IsReady());
    EXPECT_TRUE(m_Command.SendHead()); // nothing is written while a reply is awaited
    EXPECT_EQ(m_Command.GetQueueSize(), 1u);
    EXPECT_EQ(m_Command.GetHead()->m_Frame, request);
}

TEST_F(CommandOnLine, SendOnClosedPortReportsShortWrite) {
    m_Command.QueueFrame(m_Data.BuildMeterRequest());
    ASSERT_TRUE(m_Command.ClosePort());
    EXPECT_FALSE(m_Command.SendHead());
    // The second close finds nothing open and reports false.
    EXPECT_FALSE(m_Command.ClosePort());
}

// Opening an open port returns false and leaves it closed, and the owner is not told of a failure.
TEST_F(CommandOnLine, OpenOnOpenPortClosesIt) {
    EXPECT_FALSE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
    EXPECT_FALSE(m_Command.IsOpen());
    EXPECT_EQ(m_Owner.m_nOpenFailed, 0);
}

TEST(CCommand, OpenFailureReachesOwner) {
    RecordingOwner owner;
    CCommand command;
    EXPECT_FALSE(command.OpenPort("/dev/no-such-port", &owner));
    EXPECT_EQ(owner.m_nOpenFailed, 1);
    // A failed open reaches the owner once, with a nonzero error.
    EXPECT_NE(owner.m_lOpenError, 0);
    EXPECT_FALSE(command.IsOpen());
}

// The callback closes the port and unhooks the window while the answer is still being dispatched.
// It ran for the answer from 250 but not for the one from 249. Afterwards 250 is in the table and
// sending is re-armed on the closed port.
TEST_F(CommandOnLine, SearchEndMayClosePortWhileDispatching) {
    RecordingSearchWindow search;
    search.m_fnOnAnswer = [&] {
        EXPECT_TRUE(m_Command.ClosePort());
        m_Command.SetSearchWindow(nullptr);
    };
    m_Command.SetSearchWindow(&search);
    AwaitReply(Probe(249));
    Pump(Cat({kFF, SearchAnswer(249)}));
    EXPECT_EQ(search.m_nAnswered, 0);
    AwaitReply(Probe(250));
    Pump(Cat({kFF, SearchAnswer(250)}));
    EXPECT_EQ(search.m_nAnswered, 1);
    EXPECT_FALSE(m_Command.IsOpen());
    EXPECT_EQ(FoundIds(), std::vector<int>{250});
    EXPECT_TRUE(m_Command.IsReady());
}

// The answer from 9 naming 9 confirms the change. The current ID becomes 9, table entry 1 is
// renamed and entry 7 is kept. The whole queue is cleared, the meter request included, and the
// owner is told once.
TEST_F(CommandOnLine, DeviceIdChangeRenamesAndClearsQueue) {
    g_DeviceIdTable.fill(0);
    g_DeviceIdTable[0] = 1;
    g_DeviceIdTable[6] = 7;
    m_Command.QueueChangeDeviceId(9);
    m_Command.QueueFrame(m_Data.BuildMeterRequest());
    Pump(Cat({kFF, LineFrame('t', 9, 0, 0, 0, {9})}));
    EXPECT_EQ(g_CurrentDeviceId, 9);
    EXPECT_EQ(FoundIds(), (std::vector<int>{9, 7}));
    EXPECT_TRUE(m_Command.IsQueueEmpty());
    EXPECT_EQ(m_Owner.m_nDeviceIdConfirmed, 1);
}

// Gains 77, 78 and 79 go to slots 0, 29 and 30. Bank index is slot − 1, so slot 29 fills [28] with
// 78 and slot 30 fills [29] with 79. Stored records never mark the live read complete, not even
// for channel 11.
TEST_F(CommandOnLine, LastStoredProgramFillsBankAndTellsOwner) {
    Bytes record(62, 0);
    record[9] = 77; // output gain
    for (std::uint8_t slot : {0, 29, 30}) {
        Pump(Cat({kFF, LineFrame('w', 1, slot, 11, 0, record)}));
        ++record[9];
    }
    EXPECT_EQ(ProgramBank()[28].GetOut(7).GetGain(), 78);
    EXPECT_EQ(ProgramBank()[29].GetOut(7).GetGain(), 79);
    EXPECT_EQ(m_Owner.m_nLastProgramRead, 1);
    EXPECT_FALSE(m_Command.IsLiveComplete());
}

// The decoding of single replies needs no line: the parser is fed the bytes directly.
class CommandReplies : public ::testing::Test {
protected:
    void SetUp() override { ResetDeviceIds(); }
    void TearDown() override { ResetDeviceIds(); }
    // The 0xFF lets the parser see the frame start. No queue is filled, so nothing is in flight.
    void Feed(const Bytes& frame) { m_Command.FeedBytes(Cat({kFF, frame})); }
    CCommand m_Command;
};

// IDs 0, 251 and 255 are left out. ID 3 goes to index 2, which is ID − 1. The search window is
// told once across the five answers.
TEST_F(CommandReplies, SearchAnswersEnterOnlyValidIds) {
    g_DeviceIdTable.fill(0);
    RecordingSearchWindow search;
    m_Command.SetSearchWindow(&search);
    for (std::uint8_t id : {0, 3, 250, 251, 255})
        Feed(SearchAnswer(id));
    EXPECT_EQ(FoundIds(), (std::vector<int>{3, 250}));
    EXPECT_EQ(g_DeviceIdTable[2], 3);
    EXPECT_EQ(search.m_nAnswered, 1);
}

// 14 levels, 40..53. The first feed has no meter target, and the 11-byte one is too short, so the
// meters stay silent until the last feed fills meter i with 40 + i.
TEST_F(CommandReplies, MetersGoToTheLiveProgram) {
    CAudio_Data live;
    Bytes levels(14);
    std::iota(levels.begin(), levels.end(), std::uint8_t{40});
    Feed(LineFrame('W', 1, 0, 0, 0, levels)); // no target yet: nothing to fill
    m_Command.SetMeterTarget(&live);
    Feed(LineFrame('W', 1, 0, 0, 0, Bytes(11, 9)));
    EXPECT_EQ(live.GetMeter(0), CAudio_Data::kMeterSilent);
    Feed(LineFrame('W', 1, 0, 0, 0, levels));
    for (int i = 0; i < CAudio_Data::kMeterCount; ++i)
        EXPECT_EQ(live.GetMeter(i), 40 + i);
}

TEST_F(CommandReplies, ProgramNamesAreCleaned) {
    struct Case {
        std::uint8_t slot;
        Bytes name;
        std::string received; // empty: nothing received
        std::string scratch;
    };
    // Leading and trailing spaces are trimmed, 0x01 goes, 0x7F stays and 0x80 becomes a space.
    // Slots 1..30 give a received name. Slot 0 writes the scratch's own name instead. Slot 31
    // changes nothing, so the scratch keeps "Live".
    const Case cases[] = {
        {5, Cat({{'R', 'O', 'C', 'K', 0x01}, Bytes(7, ' ')}), "ROCK", "Program"},
        {30, Bytes{' ', 'J', 'a', 'z', 'z', 0x7F, 0x80, 'B', 'a', 'n', 'd', ' '}, "Jazz\x7F Band",
         "Program"},
        {0, Bytes{'L', 'i', 'v', 'e', 0, 0, 0, 0, 0, 0, 0, 0}, "", "Live"},
        {31, Bytes(12, 'Q'), "", "Live"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.slot));
        m_Command.ClearNameReceived();
        Feed(LineFrame('S', 1, c.slot, 0x55, 0, c.name));
        EXPECT_EQ(m_Command.IsNameReceived(), !c.received.empty());
        if (!c.received.empty()) {
            EXPECT_EQ(m_Command.GetReceivedName(), c.received);
            EXPECT_EQ(m_Command.GetReceivedSlot(), c.slot);
        }
        EXPECT_EQ(m_Command.GetScratch().GetName(), c.scratch);
    }
}

// 50 bytes make two names of 25 bytes each. 0x07 becomes a space and the 25th byte 'Z' is dropped,
// which keeps 24 characters. A name of only 0x1F bytes comes out empty.
TEST_F(CommandReplies, InterfaceNamesKeep24CleanCharacters) {
    Bytes first = Cat({Bytes{' ', 'F', 'r', 'o', 'n', 't', 0x07, 'R', 'a', 'c', 'k'},
                       Bytes(13, ' '), Bytes{'Z'}});
    Bytes second(25, 0x1F);
    Feed(LineFrame('u', 1, 0, 0, 0, Cat({first, second})));
    EXPECT_EQ(m_Command.GetInterfaceName(0), "Front Rack");
    EXPECT_EQ(m_Command.GetInterfaceName(1), "");
}

TEST_F(CommandReplies, LiveRecordOfLastChannelCompletesRead) {
    Bytes input(50, 0);
    // Byte 8 is the first byte after the 8-byte name, the on flag.
    input[8] = 0; // muted
    Feed(LineFrame('S', 1, 0, 3, 0, input));
    EXPECT_FALSE(m_Command.IsLiveComplete());
    EXPECT_EQ(m_Command.GetScratch().GetIn(3).GetOn(), 0);
    Feed(LineFrame('S', 1, 0, 11, 0, Bytes(62, 0)));
    EXPECT_TRUE(m_Command.IsLiveComplete());
}

// The command object builds these frames itself, addressed from device 1. The queued bytes carry
// no leading 0xFF, which are added only when sending. Only the probe carries a progress step.
TEST_F(CommandReplies, RequestsBuiltByTheCommandObject) {
    g_CurrentDeviceId = 1;
    m_Command.QueueSearchProbe(5);
    m_Command.QueueChangeDeviceId(9);
    m_Command.QueueReadInterfaceNames();
    const struct {
        Bytes bytes;
        int progressStep;
    } expected[] = {
        {{0xA5, 0x73, 0x05, 0x00, 0x00, 0x00, 0x01, 0x05, 0x72, 0xAA}, 5},
        {LineFrame('t', 1, 0, 0, 0, {9}), 0},
        {LineFrame('u', 1, 0, 0, 0, Bytes(6, 0)), 0},
    };
    for (const auto& e : expected) {
        ASSERT_FALSE(m_Command.IsQueueEmpty());
        const QueuedFrame& head = *m_Command.GetHead();
        EXPECT_EQ(head.m_Frame, e.bytes);
        EXPECT_EQ(head.m_nLength, static_cast<int>(e.bytes.size()));
        EXPECT_EQ(head.m_nProgressStep, e.progressStep);
        EXPECT_FALSE(head.m_bTracked);
        EXPECT_FALSE(head.m_bLast);
        EXPECT_EQ(head.m_nRetries, 0);
        m_Command.DropHead();
    }
    EXPECT_TRUE(m_Command.IsQueueEmpty());
}

TEST(CCommandQueue, EntriesKeepTheirTrackingAndOrder) {
    CCommand command;
    // The arguments are the frame, the tracked flag, the last flag and the progress step.
    // m_nLength comes from the frame's size.
    command.QueueFrame(Frame{1, 2, 3}, true, false, 7);
    command.QueueFrame(Frame{4}, true, true, 8);
    ASSERT_EQ(command.GetQueueSize(), 2u);
    EXPECT_EQ(command.GetHead()->m_nProgressStep, 7);
    EXPECT_EQ(command.GetHead()->m_nLength, 3);
    command.DropHead();
    EXPECT_TRUE(command.GetHead()->m_bLast);
    command.ClearQueue();
    EXPECT_EQ(command.GetHead(), nullptr);
    command.DropHead(); // harmless on an empty queue
    EXPECT_TRUE(command.IsQueueEmpty());
}

TEST_F(CommandOnLine, ReopenedPortStartsAFreshFrame) {
    AwaitReply();
    // Length 40 with only two payload bytes leaves the parser collecting a frame when the port is
    // closed.
    Pump({0xFF, 0xA5, 'Z', 1, 0, 0, 0, 40, 1, 2}); // cut off by the close
    ASSERT_FALSE(m_Command.IsHunting());
    ASSERT_TRUE(m_Command.ClosePort());
    ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
    AwaitReply();
    const Bytes answer = Cat({kFF, SearchAnswer(5)});
    // After reopening, this partial frame must start fresh. Three bytes stop short of the length
    // byte, and the rest still completes the answer.
    Pump(Bytes(answer.begin(), answer.begin() + 3)); // too short to know the length
    Pump(Bytes(answer.begin() + 3, answer.end()));
    EXPECT_EQ(Result(), kFound5);
}

// A reply that arrives after the port was closed belongs to the last session: the next one
// must not take it as the answer to its own request.
TEST_F(CommandOnLine, LateReplyFromBeforeTheCloseIsNotTakenAfterReopen) {
    // The meter reply written after the close is never read after reopening. OnReceive reads 0
    // bytes, so the name request stays until its own answer comes.
    m_Command.ClearQueue();
    m_Command.QueueFrame(m_Data.BuildReadProgramName(30));
    const Bytes request = SendAndCapture(static_cast<std::size_t>(m_Command.GetHead()->m_nLength));
    ASSERT_TRUE(m_Command.ClosePort());
    m_Line.Write(Cat({kFF, LineFrame('W', 1, 0, 0, 0, Bytes(12, 40))}));

    ASSERT_TRUE(m_Command.OpenPort(m_Line.SlavePath(), &m_Owner));
    m_Command.ClearQueue();
    m_Command.ClearNameReceived();
    m_Command.QueueFrame(m_Data.BuildReadProgramName(30));
    EXPECT_EQ(SendAndCapture(static_cast<std::size_t>(m_Command.GetHead()->m_nLength)), request);
    m_Command.OnReceive(); // as if a notification had come
    EXPECT_EQ(m_Command.GetLastReadSize(), 0u);
    ASSERT_EQ(m_Command.GetQueueSize(), 1u) << "the late meter reply took the name request";

    Bytes name{'S', 't', 'a', 'g', 'e'};
    name.resize(12, ' ');
    Pump(Cat({kFF, LineFrame('S', 1, 30, 0x55, 0, name)}));
    EXPECT_TRUE(m_Command.IsNameReceived());
    EXPECT_EQ(m_Command.GetReceivedSlot(), 30);
    EXPECT_EQ(m_Command.GetReceivedName(), "Stage");
    EXPECT_TRUE(m_Command.IsQueueEmpty());
}

// What comes back on a line that echoes: the very bytes just sent, before anything else. A
// request that no processor answers with itself proves the echo at once. A search probe does
// not: a processor that puts three 0xFF before its answer sends exactly the probe back. That
// answer is taken, and a meter request to the same ID, whose answer never equals it, tells.
TEST_F(CommandOnLine, OnlyAnEchoNoProcessorCouldSendProvesTheLineEchoes) {
    // A meter request echoed behind three 0xFF proves the echo at once. A probe behind one 0xFF,
    // or after another byte, is an answer. A probe behind exactly three 0xFF is taken as the
    // answer, and an echo-check meter request is queued in its place. The reply to that check
    // decides: the meter request itself means an echo, a 12-byte meter answer means none. The
    // queue keeps one entry only when the line echoes.
    const Bytes probe = LineFrame('s', 5, 0, 0, 0, {5});
    const Bytes meters = LineFrame('W', 5, 5, 5, 5, Bytes(6, 0));
    const Bytes kThreeFF{0xFF, 0xFF, 0xFF};
    const struct {
        const char* name;
        Bytes request;
        Bytes line;
        std::optional<Bytes> checkAnswer; // the line's answer to the echo check, if one is sent
        bool echoed;
        std::vector<int> found;
    } cases[] = {
        {"meter_request_echoed", meters, Cat({kThreeFF, meters}), {}, true, {}},
        {"probe_answered_behind_one_ff", probe, Cat({kFF, probe}), {}, false, {5}},
        {"probe_after_another_byte", probe, Cat({{0x00}, kThreeFF, probe}), {}, false, {5}},
        {"probe_echoed_by_a_loopback", probe, Cat({kThreeFF, probe}), Cat({kThreeFF, meters}),
         true, {5}},
        {"probe_answered_behind_three_ff", probe, Cat({kThreeFF, probe}),
         Cat({kThreeFF, LineFrame('W', 5, 0, 0, 0, Bytes(12, 9))}), false, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_DeviceIdTable.fill(0);
        m_Command.ClearQueue();
        m_Command.QueueFrame(c.request, false, false, 5);
        ASSERT_EQ(SendAndCapture(c.request.size()).size(), c.request.size() + 3);
        Pump(c.line);
        // Right after the first reply, echoing is reported only when no check is needed.
        EXPECT_EQ(m_Command.IsEchoed(), c.echoed && !c.checkAnswer);
        EXPECT_EQ(FoundIds(), c.found);
        if (c.checkAnswer) {
            ASSERT_EQ(m_Command.GetQueueSize(), 1u);
            EXPECT_TRUE(m_Command.GetHead()->m_bEchoCheck);
            EXPECT_EQ(m_Command.GetHead()->m_nProgressStep, 5) << "it stands where the probe stood";
            EXPECT_EQ(SendAndCapture(meters.size()), Cat({kThreeFF, meters}));
            Pump(*c.checkAnswer);
            EXPECT_EQ(m_Command.IsEchoed(), c.echoed);
        }
        EXPECT_EQ(m_Command.GetQueueSize(), m_Command.IsEchoed() ? 1u : 0u);
    }
}

// With nothing in flight, a frame of another processor on the line fills nothing; a search
// answer still names the ID that sent it, but only when it comes from that ID.
TEST_F(CommandReplies, FramesOfAnotherDeviceFillNothingWhenNothingWasAsked) {
    // Every frame from device 2 is ignored, and so is the answer from 7 naming 8. Device 1's
    // meters fill, and 7 naming itself is entered.
    CAudio_Data live;
    m_Command.SetMeterTarget(&live);
    g_DeviceIdTable.fill(0);
    Feed(LineFrame('W', 2, 0, 0, 0, Bytes(12, 40)));
    Feed(LineFrame('S', 2, 0, 11, 0, Bytes(62, 0)));
    Feed(LineFrame('S', 2, 5, 0x55, 0, Bytes(12, 'A')));
    Feed(LineFrame('u', 2, 0, 0, 0, Bytes(50, 'x')));
    Feed(LineFrame('s', 7, 0, 0, 0, {8}));
    EXPECT_EQ(live.GetMeter(0), CAudio_Data::kMeterSilent);
    EXPECT_FALSE(m_Command.IsLiveComplete());
    EXPECT_FALSE(m_Command.IsNameReceived());
    EXPECT_EQ(m_Command.GetInterfaceName(0), "");
    EXPECT_EQ(FoundIds(), std::vector<int>{});

    Feed(LineFrame('W', 1, 0, 0, 0, Bytes(12, 40)));
    Feed(LineFrame('s', 7, 0, 0, 0, {7}));
    EXPECT_EQ(live.GetMeter(0), 40);
    EXPECT_EQ(FoundIds(), std::vector<int>{7});
}

// An ID-change answer with no change in flight moves nothing, even with another request queued,
// which stays.
TEST_F(CommandReplies, IdChangeWithNoneInFlightChangesNothing) {
    Feed(LineFrame('t', 9, 0, 0, 0, {9}));
    EXPECT_EQ(g_CurrentDeviceId, 1);
    m_Command.QueueFrame(LineFrame('W', 1, 1, 1, 1, Bytes(6, 0)));
    Feed(LineFrame('t', 9, 0, 0, 0, {9}));
    EXPECT_EQ(g_CurrentDeviceId, 1);
    EXPECT_EQ(m_Command.GetQueueSize(), 1u);
}
