// Drives the dspsim program over its pseudo-terminal as the console would.
#include "SimClient.h"

#include "UnprivilegedChild.h"

#include "sim/StateFile.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sys/stat.h>

using namespace simtest;

namespace {

// Channel value that carries a slot's 12-byte program name in place of a channel number. Name
// replies come back with it, and Store uses it to set a name; a Store on it with 11 bytes is
// refused.
constexpr std::uint8_t kNameChannel = 0x55;
// Record lengths follow from the block layout: an 8-byte name plus six-byte blocks. Inputs
// (channels 0 to 3) have 7 blocks: 8 + 7*6 = 50. Outputs (channels 4 to 11) have 9 blocks: 8 + 9*6
// = 62.
constexpr std::size_t kInputRecord = 50;
constexpr std::size_t kOutputRecord = 62;

// Expected bytes at one offset of a record. Bytes outside the listed ranges are not checked, so a
// record only has to match where a test says something.
struct Patch {
    std::size_t offset;
    Bytes bytes;
};

// Defaults of a new program as record bytes: on, polarity, gains, limiter, crossovers, bands.
const std::vector<Patch> kInputDefaults = {{0, Bytes(8, ' ')},
                                           {8, {1, 0, 1}},
                                           {12, {0, 0}},
                                           {14, {200, 0, 0, 5, 0, 0}},
                                           {44, {200, 0, 0, 5, 0, 0}}};
// Block n of an output record starts at 8 + 6*(n-1). For example, block 3 (crossover) is at 20 and
// block 4, the first band, is at 26. Block 9, the last band, is at 56 and ends at 62.
const std::vector<Patch> kOutputDefaults = {{0, Bytes(8, ' ')},         {8, {1, 120, 1, 1, 0, 0}},
                                            {14, {80, 3, 0}},           {20, {0, 0, 0, 240, 0, 0}},
                                            {26, {200, 0, 0, 5, 0, 0}}, {56, {200, 0, 0, 5, 0, 0}}};

// Compares each patch against the matching slice of the record. A patch reaching past the record
// end fails the ASSERT, which leaves this helper at once. The caller's test goes on.
void ExpectPatches(const Bytes& record, const std::vector<Patch>& patches) {
    for (const auto& p : patches) {
        ASSERT_LE(p.offset + p.bytes.size(), record.size());
        EXPECT_EQ(Bytes(record.begin() + static_cast<std::ptrdiff_t>(p.offset),
                        record.begin() + static_cast<std::ptrdiff_t>(p.offset + p.bytes.size())),
                  p.bytes)
            << "at offset " << p.offset;
    }
}

// Each test gets its own temporary folder holding the simulator's registry, its standard error and
// the state file path.
class DspsimTest : public ::testing::Test {
protected:
    std::filesystem::path Registry() const { return m_dir.Path() / "registry"; }
    std::filesystem::path ErrFile() const { return m_dir.Path() / "stderr.txt"; }
    std::filesystem::path StatePath() const { return m_dir.Path() / "state.bin"; }

    // Starts dspsim and connects to its line.
    void Start(const std::vector<std::string>& args) {
        // The line to any earlier simulator is dropped before the assignment below replaces the
        // earlier SimProcess. This is what lets a test call Start again after Stop, or in a loop.
        m_line.reset();
        m_sim = std::make_unique<SimProcess>(args, Registry(), ErrFile());
        const auto path = m_sim->DevicePath();
        // On failure the simulator's own standard error is printed, which usually says why no
        // device path was registered.
        ASSERT_TRUE(path) << ReadText(ErrFile());
        m_path = *path;
        m_line = std::make_unique<Line>(*path);
        ASSERT_TRUE(m_line->IsOpen());
    }

    // Closes the line before signalling, then returns whatever exit status SimProcess::Stop
    // reports for the given signal.
    std::optional<int> Stop(int signal = SIGTERM) {
        m_line.reset();
        return m_sim->Stop(signal);
    }

    // The simulator registers itself as "<pid>.port" in the registry folder. Tests read its
    // description line to see which IDs it serves.
    std::filesystem::path RegistrationFile() const {
        return Registry() / (std::to_string(m_sim->Pid()) + ".port");
    }

    // A missing reply is recorded as a failure and turned into a default Frame. The test keeps
    // running, and its later checks on code or payload show what was expected.
    Frame Ask(const Bytes& request) {
        auto reply = m_line->Ask(request);
        EXPECT_TRUE(reply) << "no answer";
        return reply.value_or(Frame{});
    }

    // ReadLive with a non-zero slot reads that slot's stored record and still answers 'S'.
    // StoresProgramsIntoSlots relies on this with ReadRecord(1, 5, 9).
    Bytes ReadRecord(std::uint8_t id, std::uint8_t slot, std::uint8_t ch) {
        const Frame f = Ask(ReadLive(id, slot, ch));
        EXPECT_EQ(f.code, 'S');
        return f.payload;
    }

    TempDir m_dir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<Line> m_line;
    std::string m_path;
};

// Replays the console's connection order: names of slots 30 down to 0, then the 50-byte interface
// names, then the twelve live records. A fresh simulator answers each with new-program defaults.
TEST_F(DspsimTest, AnswersTheConnectionSequenceWithNewProgramDefaults) {
    Start({});
    for (int slot = 30; slot >= 0; --slot) {
        const Frame f = Ask(ReadName(1, static_cast<std::uint8_t>(slot)));
        EXPECT_EQ(f.code, 'S');
        EXPECT_EQ(f.slot, slot);
        EXPECT_EQ(f.channel, kNameChannel);
        EXPECT_EQ(f.payload, NameBytes("Program", 12));
        EXPECT_TRUE(f.checksumOk);
    }
    const Frame names = Ask(InterfaceNames(1));
    EXPECT_EQ(names.code, 'u');
    EXPECT_EQ(names.payload.size(), 50u);
    // Channels below 4 are inputs and get the 50-byte record; the rest are outputs with 62 bytes.
    for (std::uint8_t ch = 0; ch < 12; ++ch) {
        const Frame f = Ask(ReadLive(1, 0, ch));
        EXPECT_EQ(f.code, 'S');
        EXPECT_EQ(f.device, 1);
        EXPECT_EQ(f.channel, ch);
        EXPECT_EQ(f.item, 0);
        EXPECT_TRUE(f.checksumOk);
        ASSERT_EQ(f.payload.size(), ch < 4 ? kInputRecord : kOutputRecord);
        ExpectPatches(f.payload, ch < 4 ? kInputDefaults : kOutputDefaults);
    }
}

// Each edit names a channel and a block. Block 0 is the 8-byte name at offset 0. Block n writes
// six bytes at 8 + 6*(n-1): input channel 3 block 7 lands at 44, output channel 7 block 9 at 56.
TEST_F(DspsimTest, LiveEditsAreReadBack) {
    struct Case {
        std::uint8_t ch;
        std::uint8_t block;
        Bytes data;
        std::vector<Patch> expected;
    };
    // In the second case the 0x7F sent for offset 11 reads back as 0, the spare byte of the input
    // record. Only the other five bytes keep their values.
    const std::vector<Case> cases = {
        {0, 1, NameBytes("Kick", 8), {{0, NameBytes("Kick", 8)}}},
        {1, 1, {0, 1, 0, 0x7F, 0xFB, 0x09}, {{8, {0, 1, 0}}, {11, {0}}, {12, {0xFB, 0x09}}}},
        {3, 7, {0x2C, 0x01, 100, 12, 0, 2}, {{44, {0x2C, 0x01, 100, 12, 0, 2}}}},
        {4, 0, NameBytes("Sub L", 8), {{0, NameBytes("Sub L", 8)}}},
        {11, 1, {1, 200, 0, 0x0F, 0x10, 0x00}, {{8, {1, 200, 0, 0x0F, 0x10, 0x00}}}},
        {5, 2, {40, 106, 5, 0, 0, 0}, {{14, {40, 106, 5}}, {17, {0, 0, 0}}}},
        {6, 3, {60, 1, 2, 180, 2, 3}, {{20, {60, 1, 2, 180, 2, 3}}}},
        {7, 4, {0x90, 0x01, 239, 59, 1, 1}, {{26, {0x90, 0x01, 239, 59, 1, 1}}}},
        {7, 9, {0x00, 0x00, 1, 0, 0, 2}, {{56, {0x00, 0x00, 1, 0, 0, 2}}}},
    };
    Start({});
    for (const auto& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.ch) + " block " + std::to_string(c.block));
        EXPECT_EQ(Ask(Edit(1, c.ch, c.block, c.data)).code, 'T');
        ExpectPatches(ReadRecord(1, 0, c.ch), c.expected);
    }
}

// Block 8 on an input would start at 8 + 6*7 = 50, the record end. Block 10 on an output would
// start at 62. Both are refused with 'U', like the other malformed requests.
TEST_F(DspsimTest, RefusesEditsThatNameNoBlock) {
    const std::vector<Bytes> requests = {
        Edit(1, 0, 8, Bytes(6, 1)),           // input has no block 8
        Edit(1, 4, 10, Bytes(6, 1)),          // output has no block 10
        Edit(1, 12, 1, Bytes(6, 1)),          // no channel 12
        Edit(1, 4, 1, Bytes(5, 1)),           // short settings block
        Edit(1, 4, 1, Bytes(8, 1)),           // name length on a settings block
        Encode('R', 1, 3, 4, 1, Bytes(6, 1)), // edits address the live settings only
        Store(1, 31, 4, Bytes(kOutputRecord, 1)),
        Store(1, 1, 2, Bytes(kOutputRecord, 1)), // input channel with an output record
        Store(1, 1, kNameChannel, Bytes(11, 'A')),
    };
    Start({});
    for (const auto& r : requests) {
        EXPECT_EQ(Ask(r).code, 'U');
    }
    // Reading slot 1 as well as the live settings shows that the refused Store to slot 1 left
    // nothing behind.
    for (std::uint8_t ch = 0; ch < 12; ++ch) {
        ExpectPatches(ReadRecord(1, 0, ch), ch < 4 ? kInputDefaults : kOutputDefaults);
        ExpectPatches(ReadRecord(1, 1, ch), ch < 4 ? kInputDefaults : kOutputDefaults);
    }
}

// Records are filled with distinct byte values (100+i for input, i+1 for output), so a shifted or
// truncated store would show up in a whole-record comparison.
TEST_F(DspsimTest, StoresProgramsIntoSlots) {
    Bytes input(kInputRecord);
    Bytes output(kOutputRecord);
    for (std::size_t i = 0; i < output.size(); ++i) {
        output[i] = static_cast<std::uint8_t>(i + 1);
        if (i < input.size()) {
            input[i] = static_cast<std::uint8_t>(100 + i);
        }
    }
    input[11] = 0; // the console sends 0 in place of the spare byte
    output[17] = output[18] = output[19] = 0;

    Start({});
    EXPECT_EQ(Ask(Store(1, 5, kNameChannel, NameBytes("Show", 12))).code, 'T');
    EXPECT_EQ(Ask(Store(1, 5, 2, input)).code, 'T');
    EXPECT_EQ(Ask(Store(1, 5, 9, output)).code, 'T');
    // Storing a name in slot 0 renames the live program. ReadName(1, 0) returns it, while slot 6
    // keeps the default name.
    EXPECT_EQ(Ask(Store(1, 0, kNameChannel, NameBytes("Live", 12))).code, 'T');

    const Frame name = Ask(ReadName(1, 5));
    EXPECT_EQ(name.code, 'S');
    EXPECT_EQ(name.payload, NameBytes("Show", 12));
    EXPECT_EQ(Ask(ReadName(1, 0)).payload, NameBytes("Live", 12));
    EXPECT_EQ(Ask(ReadName(1, 6)).payload, NameBytes("Program", 12));

    // A stored record comes back with code 'w' and echoes the slot and channel asked for. The live
    // channel 2 and slot 4 channel 9 keep their defaults, so the store touched only slot 5.
    const Frame in = Ask(ReadStored(1, 5, 2));
    EXPECT_EQ(in.code, 'w');
    EXPECT_EQ(in.slot, 5);
    EXPECT_EQ(in.channel, 2);
    EXPECT_EQ(in.payload, input);
    EXPECT_EQ(Ask(ReadStored(1, 5, 9)).payload, output);
    EXPECT_EQ(ReadRecord(1, 5, 9), output);
    ExpectPatches(ReadRecord(1, 0, 2), kInputDefaults);
    ExpectPatches(ReadRecord(1, 4, 9), kOutputDefaults);
}

// A change of ID is answered with 't' and the new ID as payload, from then on the unit answers
// only under the new ID, and the registration description follows it.
TEST_F(DspsimTest, TakesANewDeviceId) {
    Start({});
    const Frame changed = Ask(ChangeId(1, 9));
    EXPECT_EQ(changed.code, 't');
    EXPECT_EQ(changed.payload, Bytes{9});
    // Sent without waiting. If the old ID 1 still answered, its 's' would be the first frame
    // Ask(Probe(9)) receives, and the check on the payload would fail.
    m_line->Send(Probe(1));
    const Frame answer = Ask(Probe(9)); // the first answer is for 9: 1 stayed silent
    EXPECT_EQ(answer.code, 's');
    EXPECT_EQ(answer.payload, Bytes{9});
    EXPECT_EQ(ReadRecord(9, 0, 4).size(), kOutputRecord);
    EXPECT_NE(ReadText(RegistrationFile()).find("description=DSP simulator (IDs 9)\n"),
              std::string::npos);
    // IDs outside 1..250 are not taken, and not answered either.
    m_line->Send(ChangeId(9, 0));
    // Neither out-of-range change may be taken or answered. Otherwise Probe(9) would meet a 't'
    // first or no answer at all.
    m_line->Send(ChangeId(9, 251));
    EXPECT_EQ(Ask(Probe(9)).code, 's');
}

// One burst holds probes for IDs 1 to 10, requests addressed to IDs that are not served, and
// Meters(7) last as an end marker. Only the served IDs 1, 3 and 7 may answer, in order.
TEST_F(DspsimTest, ForeignIdsGetNoAnswer) {
    Start({"--ids", "1,3,7"});
    Bytes burst;
    for (std::uint8_t id = 1; id <= 10; ++id) {
        const auto p = Probe(id);
        burst.insert(burst.end(), p.begin(), p.end());
    }
    for (const auto& r :
         {ReadLive(2, 0, 0), Meters(4), ReadName(250, 1), Edit(5, 4, 1, Bytes(6, 0))}) {
        burst.insert(burst.end(), r.begin(), r.end());
    }
    const auto last = Meters(7);
    burst.insert(burst.end(), last.begin(), last.end());
    m_line->Send(burst);

    std::vector<std::pair<std::uint8_t, std::uint8_t>> answers; // code, device
    // Reading stops at the first 'W'. Meters(4) is for an unserved ID, so that 'W' has to be the
    // answer to the final Meters(7).
    while (answers.empty() || answers.back().first != 'W') {
        const auto f = m_line->Receive();
        ASSERT_TRUE(f);
        answers.emplace_back(f->code, f->device);
    }
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {
        {'s', 1}, {'s', 3}, {'s', 7}, {'W', 7}};
    EXPECT_EQ(answers, expected);
    EXPECT_NE(ReadText(RegistrationFile()).find("description=DSP simulator (IDs 1,3,7)\n"),
              std::string::npos);
}

TEST_F(DspsimTest, MetersAreLevelBytes) {
    // Segment k lit when bit k + 1 is clear, lit segments counted from the left.
    std::set<std::uint8_t> kLevels;
    for (unsigned lit = 0; lit <= 6; ++lit) {
        // Builds the seven valid level bytes by clearing the lowest `lit` bits above bit 0. lit 0
        // gives 0x7E, lit 1 gives 0x7E & ~0x02 = 0x7C, lit 2 gives 0x78, and lit 6 clears bits 1
        // to 6 to give 0x00.
        kLevels.insert(static_cast<std::uint8_t>(0x7E & ~(((1u << lit) - 1u) << 1)));
    }
    Start({});
    // Sets the third byte of input channel 0's block 1 (offset 10), so channel 0 must always read
    // 0x7E, with no segment lit.
    EXPECT_EQ(Ask(Edit(1, 0, 1, {0, 0, 1, 0, 0, 0})).code, 'T'); // input A muted
    // Asks twenty times so that many readings, not just one, are held to the set of valid level
    // bytes.
    for (int i = 0; i < 20; ++i) {
        const Frame f = Ask(Meters(1));
        EXPECT_EQ(f.code, 'W');
        ASSERT_EQ(f.payload.size(), 12u);
        EXPECT_EQ(f.payload[0], 0x7E) << "a muted channel shows nothing";
        for (const std::uint8_t level : f.payload) {
            EXPECT_TRUE(kLevels.count(level)) << "not a level byte: " << int{level};
        }
    }
}

TEST_F(DspsimTest, SurvivesJunkOnTheLine) {
    Start({});
    // Fixed seed 7, so every run sends the same 4000 junk bytes and a failure can be repeated.
    std::mt19937 random(7);
    Bytes junk(4000);
    for (auto& b : junk) {
        b = static_cast<std::uint8_t>(random());
    }
    m_line->Send(junk);
    // Well-formed frames that address nothing that exists.
    for (const auto& r :
         {ReadLive(1, 31, 0), ReadLive(1, 0, 12), ReadStored(1, 200, 0x55), ReadStored(1, 0, 0xFF),
          Encode('Z', 1, 0, 0, 0, {}), Encode('W', 9, 0, 0, 0, Bytes(91, 0xFF))}) {
        m_line->Send(r);
    }
    // A frame declaring more than the console could ever hold, then the real request.
    m_line->Send({0xFF, 0xA5, 'Q', 1, 0, 0, 0, 200});
    // Answering this correctly, with the right channel, shows the simulator got back in step after
    // the junk, the unanswerable frames and the oversized header.
    const Frame f = Ask(ReadLive(1, 0, 4));
    EXPECT_EQ(f.code, 'S');
    EXPECT_EQ(f.channel, 4);
}

// All five requests go out at once. With every third reply dropped, slot 3's name never comes
// back, and collection stops at slot 5.
TEST_F(DspsimTest, DropsEveryNthReply) {
    Start({"--drop-every", "3"});
    for (std::uint8_t slot = 1; slot <= 5; ++slot) {
        m_line->Send(ReadName(1, slot));
    }
    std::vector<int> slots;
    while (slots.empty() || slots.back() != 5) {
        const auto f = m_line->Receive();
        ASSERT_TRUE(f);
        slots.push_back(f->slot);
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(DspsimTest, SpoilsEveryNthChecksum) {
    Start({"--bad-checksum-every", "2"});
    std::vector<bool> ok;
    for (int i = 0; i < 4; ++i) {
        const Frame f = Ask(Meters(1));
        EXPECT_EQ(f.code, 'W');
        ok.push_back(f.checksumOk);
    }
    // With a period of 2, the second and fourth replies carry a spoiled checksum while the code
    // still reads 'W'.
    EXPECT_EQ(ok, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DspsimTest, SendsNoiseBeforeReplies) {
    Start({"--noise"});
    for (int i = 0; i < 10; ++i) {
        const Frame f = Ask(ReadName(1, 3));
        EXPECT_TRUE(f.checksumOk);
        EXPECT_EQ(f.payload, NameBytes("Program", 12));
        // Noise comes before each frame yet never holds 0xFF or 0xA5, the bytes a frame begins
        // with (see the header sent in SurvivesJunkOnTheLine). So it cannot be mistaken for a
        // frame start.
        EXPECT_GE(f.before.size(), 1u);
        for (const std::uint8_t b : f.before) {
            EXPECT_NE(b, 0xFF);
            EXPECT_NE(b, 0xA5);
        }
    }
}

// One run split into 3-byte pieces, one paced like the serial line. Each must deliver all twelve
// records whole, and each simulator must then stop with exit 0 before the next Start.
TEST_F(DspsimTest, SplitAndPacedRepliesArriveWhole) {
    for (const auto& args :
         {std::vector<std::string>{"--split", "3"}, std::vector<std::string>{"--baud"}}) {
        SCOPED_TRACE(args.front());
        Start(args);
        for (std::uint8_t ch = 0; ch < 12; ++ch) {
            const Frame f = Ask(ReadLive(1, 0, ch));
            EXPECT_TRUE(f.checksumOk);
            EXPECT_EQ(f.channel, ch);
            EXPECT_EQ(f.payload.size(), ch < 4 ? kInputRecord : kOutputRecord);
        }
        EXPECT_EQ(Stop(), 0);
    }
}

// Every second write is refused, and reads are not counted. Write 1 takes, write 2 is refused, the
// read is skipped, write 3 takes and write 4 is refused. Channel 5 therefore keeps its default 80
// at offset 14.
TEST_F(DspsimTest, RefusesEveryNthWriteAndForgetsIt) {
    Start({"--u-every", "2"});
    EXPECT_EQ(Ask(Edit(1, 4, 2, {10, 0, 0, 0, 0, 0})).code, 'T');
    EXPECT_EQ(Ask(Edit(1, 5, 2, {11, 0, 0, 0, 0, 0})).code, 'U');
    EXPECT_EQ(Ask(ReadLive(1, 0, 4)).code, 'S'); // reads do not count
    EXPECT_EQ(Ask(Edit(1, 6, 2, {12, 0, 0, 0, 0, 0})).code, 'T');
    EXPECT_EQ(Ask(Edit(1, 5, 2, {11, 0, 0, 0, 0, 0})).code, 'U');
    EXPECT_EQ(ReadRecord(1, 0, 4)[14], 10);
    EXPECT_EQ(ReadRecord(1, 0, 5)[14], 80);
    EXPECT_EQ(ReadRecord(1, 0, 6)[14], 12);
}

// After three answered requests the simulator hangs up, exits 0 and removes its registration file.
TEST_F(DspsimTest, HangsUpAfterNRequests) {
    Start({"--hangup-after", "3"});
    const auto registration = RegistrationFile();
    EXPECT_TRUE(std::filesystem::exists(registration));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Ask(Meters(1)).code, 'W');
    }
    EXPECT_TRUE(m_line->WaitHangUp());
    EXPECT_EQ(m_sim->WaitExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(registration));
}

TEST_F(DspsimTest, StopsCleanlyAndUnregisters) {
    for (const int signal : {SIGTERM, SIGINT}) {
        Start({"--ids", "1,5"});
        const auto file = RegistrationFile();
        const std::string pid = std::to_string(m_sim->Pid());
        // The registration file holds exactly these four lines, with the process ID in both the
        // name and pid fields.
        EXPECT_EQ(ReadText(file), "path=" + m_path + "\nname=dspsim-" + pid +
                                      "\ndescription=DSP simulator (IDs 1,5)\npid=" + pid + "\n");
        // The registry folder must be open to its owner only.
        EXPECT_EQ((std::filesystem::status(Registry()).permissions() & std::filesystem::perms::all),
                  std::filesystem::perms::owner_all);
        EXPECT_EQ(Stop(signal), 0);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// Stores a live edit on ID 1, a slot name on ID 2, and a change of ID 2 to 40. After the restart,
// all three come back from the state file, whose IDs win over the --ids given again.
TEST_F(DspsimTest, MemorySurvivesARestart) {
    const std::vector<std::string> args = {"--ids", "1,2", "--state", StatePath().string()};
    Start(args);
    EXPECT_EQ(Ask(Edit(1, 8, 1, {1, 55, 1, 3, 0x20, 0x01})).code, 'T');
    EXPECT_EQ(Ask(Store(2, 30, kNameChannel, NameBytes("Kept", 12))).code, 'T');
    EXPECT_EQ(Ask(ChangeId(2, 40)).code, 't');
    EXPECT_EQ(Stop(), 0);

    Start(args);
    ExpectPatches(ReadRecord(1, 0, 8), {{8, {1, 55, 1, 3, 0x20, 0x01}}});
    EXPECT_EQ(Ask(ReadName(40, 30)).payload, NameBytes("Kept", 12));
    EXPECT_NE(ReadText(RegistrationFile()).find("(IDs 1,40)"), std::string::npos);
    // The command line asked for other IDs than the ones served: said, not kept quiet.
    EXPECT_NE(ReadText(ErrFile()).find("serving IDs 1,40 (from " + StatePath().string() +
                                       "; --ids 1,2 ignored)"),
              std::string::npos)
        << ReadText(ErrFile());
    EXPECT_EQ(Stop(), 0);
}

// For each damage: save a valid state whose channel 4 differs from the defaults, spoil the file,
// and restart. The simulator must report "not loaded", serve defaults, and keep the damaged bytes
// unchanged in "<state>.bad".
TEST_F(DspsimTest, DamagedStateIsSetAsideNotLoaded) {
    struct Damage {
        const char* name;
        std::function<void(Bytes&)> apply;
    };
    const std::vector<Damage> damages = {
        {"truncated", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"one byte flipped", [](Bytes& b) { b[b.size() / 3] ^= 0x01; }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"one byte added", [](Bytes& b) { b.push_back(0); }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // One stored unit, served under ID 1, holding fresh memory for that ID.
        dspsim::StateFile::StoredUnit unit{1, dspsim::UnitMemory(1)};
        unit.memory.live.ApplyEdit(4, 1, std::vector<std::uint8_t>{0, 10, 0, 0, 0, 0});
        std::string error;
        ASSERT_TRUE(dspsim::StateFile(StatePath()).Save({unit}, error)) << error;
        Bytes bytes;
        {
            std::ifstream in(StatePath(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage.apply(bytes);
        {
            std::ofstream out(StatePath(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // Removes the previous case's copy so each case checks its own ".bad". Otherwise the new
        // copy would go to ".bad.1", as the last part of this test shows.
        std::filesystem::remove(StatePath().string() + ".bad");

        Start({"--state", StatePath().string()});
        EXPECT_NE(ReadText(ErrFile()).find("not loaded"), std::string::npos);
        ExpectPatches(ReadRecord(1, 0, 4), kOutputDefaults);
        const std::string kept = ReadText(StatePath().string() + ".bad");
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), bytes);
        EXPECT_EQ(Stop(), 0);
    }
    // A second damaged file does not replace the first one kept aside.
    const std::string first = ReadText(StatePath().string() + ".bad");
    {
        std::ofstream out(StatePath(), std::ios::trunc);
        out << "garbage";
    }
    Start({"--state", StatePath().string()});
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(ReadText(StatePath().string() + ".bad"), first);
    EXPECT_EQ(ReadText(StatePath().string() + ".bad.1"), "garbage");
}

// Only regular files are read, renamed or written: anything else named by --state or --log is
// refused at start, at once, and left as it was.
TEST_F(DspsimTest, StateAndLogMustBeRegularFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = m_dir.Path();
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A link to /dev/null checks that the link is followed: the refusal names /dev/null, the
    // link's target.
    fs::create_symlink("/dev/null", dir / "device");
    const struct {
        const char* option;
        fs::path path;
        const char* message;
    } cases[] = {
        {"--state", dir / "device", "/dev/null: not a regular file"},
        {"--state", dir / "fifo", "fifo: not a regular file"},
        {"--state", dir / "folder", "folder: is a folder, not a regular file"},
        {"--log", "/dev/null", "/dev/null: not a regular file"},
        {"--log", dir / "fifo", "fifo: not a regular file"},
        {"--log", dir / "folder", "folder: is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.path.string());
        SimProcess sim({c.option, c.path.string()}, Registry(), ErrFile());
        // Exit code 1 has to come without delay, including for the fifo, where an open with no
        // writer on the other end could wait.
        EXPECT_EQ(sim.WaitExit(), 1) << "still running: blocked in open?";
        EXPECT_NE(ReadText(ErrFile()).find(c.message), std::string::npos) << ReadText(ErrFile());
    }
    // The link, the fifo and the folder are unchanged, and no ".bad" file exists, so each refusal
    // came before anything was renamed or written.
    EXPECT_EQ(fs::read_symlink(dir / "device"), "/dev/null");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".bad"), std::string::npos) << entry.path();
}

// The state file and the log are reached through relative links into "kept". After a run both
// links must still be links, the log must appear behind its link, and the real state file's 0640
// permissions must stay as set.
TEST_F(DspsimTest, AStateFileAndALogBehindLinksAreWrittenThrough) {
    namespace fs = std::filesystem;
    fs::create_directory(m_dir.Path() / "kept");
    const fs::path real = m_dir.Path() / "kept" / "memory.bin";
    std::string error;
    ASSERT_TRUE(dspsim::StateFile(real).Save({{1, dspsim::UnitMemory(1)}}, error)) << error;
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(fs::path("kept") / "memory.bin", StatePath());
    const fs::path log = m_dir.Path() / "frames.log";
    fs::create_symlink(fs::path("kept") / "frames.log", log);

    const std::vector<std::string> args = {"--state", StatePath().string(), "--log", log.string()};
    Start(args);
    EXPECT_EQ(Ask(Edit(1, 8, 1, {1, 55, 1, 3, 0x20, 0x01})).code, 'T');
    EXPECT_EQ(Stop(), 0);
    EXPECT_TRUE(fs::is_symlink(StatePath()));
    EXPECT_TRUE(fs::is_symlink(log));
    EXPECT_NE(ReadText(m_dir.Path() / "kept" / "frames.log").find("serving IDs 1"),
              std::string::npos);
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A second start reads the saved edit back through the link.
    Start(args);
    ExpectPatches(ReadRecord(1, 0, 8), {{8, {1, 55, 1, 3, 0x20, 0x01}}});
    EXPECT_EQ(Stop(), 0);
}

// The test folder is made traversable and the error file writable for others. The child running
// without privileges can then reach them but cannot write into "locked".
TEST_F(DspsimTest, AStateFolderItCannotWriteIsRefusedAtStart) {
    namespace fs = std::filesystem;
    // Reachable for the unprivileged child, which may write its error file and nothing else.
    fs::permissions(m_dir.Path(),
                    fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::create_directory(m_dir.Path() / "locked");
    fs::permissions(m_dir.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(ErrFile()).close();
    fs::permissions(ErrFile(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::add);
    const fs::path state = m_dir.Path() / "locked" / "state.bin";

    // The child's verdict is 0 only when the simulator ended with exit code 1.
    const int verdict = testsupport::RunUnprivileged([&] {
        SimProcess sim({"--state", state.string()}, Registry(), ErrFile());
        return sim.WaitExit() == std::optional<int>(1) ? 0 : 1;
    });
    EXPECT_EQ(verdict, 0) << ReadText(ErrFile());
    EXPECT_NE(ReadText(ErrFile()).find("cannot create files in this folder"), std::string::npos)
        << ReadText(ErrFile());
    // The refusal comes before any state file is created in the locked folder.
    EXPECT_FALSE(fs::exists(state));
}

TEST_F(DspsimTest, BadOptionsAreUsageErrors) {
    // Each of these must end with exit code 2 and the usage text: an ID of 0, a zero drop period,
    // --split without a count, an unknown option, and a value given to --baud.
    const std::vector<std::vector<std::string>> cases = {
        {"--ids", "0"}, {"--drop-every", "0"}, {"--split"}, {"--bogus"}, {"--baud=9600"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        SimProcess sim(args, Registry(), ErrFile());
        EXPECT_EQ(sim.WaitExit(), 2);
        EXPECT_NE(ReadText(ErrFile()).find("usage: dspsim"), std::string::npos);
    }
}

} // namespace
