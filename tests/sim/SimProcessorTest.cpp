/*
 * Drives SimProcessor with requests laid out as Wire puts them on the line, and checks the bytes
 * it would send back, joined from its output pieces. The tests cover splitting a reply into spaced
 * pieces, a reply delay that applies only before the first reply piece, and a randomized run in
 * which every reply must be a well-formed frame from a known ID. They also cover a live read of a
 * stored slot that copies it into the running settings, and two units sharing an ID whose replies
 * garble each other.
 */
#include "SimWire.h"

#include "sim/SimProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using dspsim::FaultOptions;
using dspsim::SimFrame;
using dspsim::SimProcessor;
using dspsim::UnitMemory;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Zero time point; the tests pass it, or offsets from it, as the receive time.
const SimProcessor::Clock::time_point kT0{};

// Concatenates every piece of an output in order and drops the gaps, giving the bytes the line
// carries.
Bytes Joined(const SimProcessor::Output& out) {
    Bytes all;
    for (const auto& p : out.pieces) {
        all.insert(all.end(), p.bytes.begin(), p.bytes.end());
    }
    return all;
}

TEST(SimProcessorTest, SplitsRepliesIntoSpacedPieces) {
    // Piece sizes from 1 to 200 span pieces far smaller than the 72-byte reply and one larger than
    // it.
    for (const std::size_t size : {1u, 4u, 7u, 70u, 200u}) {
        FaultOptions faults;
        faults.splitBytes = size;
        SimProcessor sim({UnitMemory(1)}, faults, 1);
        const auto out = sim.Receive(Wire({'Q', 1, 0, 4, 0, Bytes(6, 0)}), kT0);
        const Bytes whole = Joined(out);
        // The reply is 72 bytes: a leading 0xFF, then a 71-byte 'S' frame made of 9 framing bytes
        // and a 62-byte channel 4 record.
        ASSERT_EQ(whole.size(), 1u + 71u) << size;
        // The piece count is the ceiling of 72/size; for example, size 7 gives (72+6)/7 = 11
        // pieces and size 200 gives one.
        EXPECT_EQ(out.pieces.size(), (whole.size() + size - 1) / size);
        for (std::size_t i = 0; i < out.pieces.size(); ++i) {
            EXPECT_LE(out.pieces[i].bytes.size(), size);
            // Only pieces after the first wait; the first goes out with no gap.
            EXPECT_EQ(out.pieces[i].gapBefore.count() > 0, i > 0);
        }
        // Apart from the leading 0xFF, the bytes must equal a fresh unit's channel 4 record sent
        // back as an 'S' answer.
        EXPECT_EQ(whole[0], 0xFF);
        const UnitMemory fresh(1);
        const auto record = fresh.live.Record(4);
        const SimFrame expected{'S', 1, 0, 4, 0, Bytes(record.begin(), record.end())};
        EXPECT_EQ(Bytes(whole.begin() + 1, whole.end()), expected.Encode());
    }
}

TEST(SimProcessorTest, LateRepliesWaitBeforeTheirFirstPieceOnly) {
    for (const std::size_t split : {0u, 5u}) {
        FaultOptions faults;
        faults.splitBytes = split;
        faults.replyDelay = std::chrono::milliseconds(150);
        SimProcessor sim({UnitMemory(1)}, faults, 1);
        const auto out = sim.Receive(Wire({'Q', 1, 0, 4, 0, Bytes(6, 0)}), kT0);
        ASSERT_FALSE(out.pieces.empty()) << split;
        // In both runs the 150 ms delay stands in the first piece's gap, and any later pieces keep
        // kSplitGap.
        EXPECT_EQ(out.pieces[0].gapBefore, std::chrono::milliseconds(150)) << split;
        for (std::size_t i = 1; i < out.pieces.size(); ++i) {
            EXPECT_EQ(out.pieces[i].gapBefore, SimProcessor::kSplitGap) << split;
        }
    }
    // The console's own bytes come straight back; only the answer is late.
    FaultOptions echo;
    // With echo on, the request comes back at once as the first piece, and the answer follows as
    // the second, 40 ms later.
    echo.echo = true;
    echo.replyDelay = std::chrono::milliseconds(40);
    SimProcessor sim({UnitMemory(1)}, echo, 1);
    const auto out = sim.Receive(Wire({'Q', 1, 0, 4, 0, Bytes(6, 0)}), kT0);
    ASSERT_EQ(out.pieces.size(), 2u);
    EXPECT_EQ(out.pieces[0].gapBefore.count(), 0);
    EXPECT_EQ(out.pieces[1].gapBefore, std::chrono::milliseconds(40));
}

TEST(SimProcessorTest, AnswersAnyWellFormedFrameOnlyWithWellFormedFrames) {
    // A fixed seed makes the 20000 random frames the same on every run.
    std::mt19937 random(99);
    // Returns a uniform byte from 0 to max inclusive.
    const auto byte = [&random](int max) {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, max)(random));
    };
    const Bytes codes = {'Q', 'w', 'W', 'R', 'X', 's', 't', 'u', 'S', 'T', 0, 0xFF};
    // Two units, IDs 1 and 7.
    SimProcessor sim({UnitMemory(1), UnitMemory(7)}, {}, 5);
    std::size_t replies = 0;
    for (int i = 0; i < 20000; ++i) {
        SimFrame f;
        f.code = codes[byte(static_cast<int>(codes.size()) - 1)];
        // Half the frames go to a unit's ID and the rest to any byte. Slot and item are in a small
        // range half the time. The channel is the name channel 0x55 a quarter of the time.
        f.device = byte(1) != 0 ? sim.Ids()[byte(1)] : byte(255);
        f.slot = byte(1) != 0 ? byte(31) : byte(255);
        f.channel = byte(3) == 0 ? 0x55 : byte(1) != 0 ? byte(12) : byte(255);
        f.item = byte(1) != 0 ? byte(10) : byte(255);
        const int lengths[] = {0, 1, 6, 8, 12, 50, 62, 91};
        f.payload.resize(static_cast<std::size_t>(lengths[byte(7)]));
        for (auto& b : f.payload) {
            b = byte(255);
        }
        // Each frame is received 1 ms after the one before.
        const Bytes out = Joined(sim.Receive(Wire(f), kT0 + std::chrono::milliseconds(i)));
        if (out.empty()) {
            continue;
        }
        ++replies;
        // The layout checked here is 0xFF and 0xA5, a payload length at index 7 (counting the
        // leading 0xFF), and an XOR of bytes 2 up to the checksum, then 0xAA. An empty payload
        // gives 10 bytes.
        ASSERT_GE(out.size(), 10u);
        ASSERT_EQ(out[0], 0xFF);
        ASSERT_EQ(out[1], 0xA5);
        ASSERT_EQ(out.size(), 10u + out[7]);
        std::uint8_t x = 0;
        for (std::size_t k = 2; k < out.size() - 2; ++k) {
            x ^= out[k];
        }
        EXPECT_EQ(out[out.size() - 2], x);
        EXPECT_EQ(out.back(), 0xAA);
        // The IDs are read afresh for every reply and must stay distinct.
        const auto ids = sim.Ids();
        EXPECT_NE(std::find(ids.begin(), ids.end(), out[3]), ids.end())
            << "reply from " << int{out[3]};
        ASSERT_NE(ids[0], ids[1]);
    }
    // More than 1000 of the 20000 frames must draw an answer, so the checks above really ran.
    EXPECT_GT(replies, 1000u);
}

TEST(SimProcessorTest, LiveReadOfAStoredSlotMakesItTheRunningProgram) {
    SimProcessor sim({UnitMemory(1)}, {}, 1);
    const UnitMemory fresh(1);
    const auto record = fresh.live.Record(4);
    Bytes outRecord(record.begin(), record.end());
    // Byte 1 set to 77 marks the record, so its arrival in the live settings can be seen.
    outRecord[1] = 77; // a value no fresh unit has
    const Bytes name = {'B', 'a', 'n', 'd', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // The 'X' requests write into slot 5, first the channel 4 record and then the 12-byte name on
    // channel 0x55; neither reaches the live settings yet.
    ASSERT_TRUE(sim.Receive(Wire({'X', 1, 5, 4, 0, outRecord}), kT0).memoryChanged);
    ASSERT_TRUE(sim.Receive(Wire({'X', 1, 5, 0x55, 0, name}), kT0).memoryChanged);
    ASSERT_NE(sim.Memories()[0].live.Record(4)[1], 77);

    // A 'Q' of slot 5 copies that slot's channel 4 record and name into the live settings and
    // reports a memory change.
    const auto out = sim.Receive(Wire({'Q', 1, 5, 4, 0, {}}), kT0);
    EXPECT_TRUE(out.memoryChanged);
    const UnitMemory after = sim.Memories()[0];
    EXPECT_TRUE(std::ranges::equal(after.live.Record(4), after.stored[4].Record(4)));
    EXPECT_EQ(after.live.Record(4)[1], 77);
    EXPECT_TRUE(std::ranges::equal(after.live.GetName(), name));
    // Other channels follow only when they are read.
    EXPECT_TRUE(std::ranges::equal(after.live.Record(5), UnitMemory(1).live.Record(5)));

    // A live read of slot 0 reports and changes nothing.
    EXPECT_FALSE(sim.Receive(Wire({'Q', 1, 0, 4, 0, {}}), kT0).memoryChanged);
}

} // namespace

namespace {

// Two units with one ID talk over each other: what reaches the line is no frame at all, while
// the other IDs keep answering cleanly.
TEST(SimProcessorTest, TwinUnitsRepliesCollideOnTheLine) {
    // Units 3 and 5, with 5 listed as a twin, so two units answer to ID 5.
    SimProcessor sim({UnitMemory(3), UnitMemory(5)}, {}, 1, {5});
    for (const std::uint8_t code : {std::uint8_t{'s'}, std::uint8_t{'W'}}) {
        const Bytes payload = code == 's' ? Bytes{5} : Bytes(6, 0);
        const Bytes line = Joined(sim.Receive(Wire({code, 5, 0, 0, 0, payload}), kT0));
        ASSERT_GE(line.size(), 10u);
        // Whatever the console might assemble from it fails its checks.
        const std::size_t start = std::distance(
            line.begin(), std::adjacent_find(line.begin(), line.end(), [](auto a, auto b) {
                return a == 0xFF && b == 0xA5;
            })) + 1;
        if (start + 7 <= line.size()) {
            // The length byte sits six after 0xA5, and the frame from 0xA5 runs that plus 9 bytes.
            // This matches the 10 framing bytes counted with the leading 0xFF in the random test.
            const std::size_t length = line[start + 6] + 9u;
            const bool whole = start + length <= line.size();
            const bool good = whole && line[start + length - 1] == 0xAA &&
                              SimFrame::Checksum(std::span(line.data() + start, length)) ==
                                  line[start + length - 2];
            // Whatever frame could start at the first marker must be cut short, or fail its end
            // byte or its checksum.
            EXPECT_FALSE(good) << "code " << code;
        }
    }
    // ID 3 has no twin, so its search answer is exactly one 0xFF followed by the encoded frame.
    const Bytes alone = Joined(sim.Receive(Wire({'s', 3, 0, 0, 0, {3}}), kT0));
    Bytes clean{0xFF};
    const Bytes answer = SimFrame{'s', 3, 0, 0, 0, {3}}.Encode();
    clean.insert(clean.end(), answer.begin(), answer.end());
    EXPECT_EQ(alone, clean);
}

} // namespace
