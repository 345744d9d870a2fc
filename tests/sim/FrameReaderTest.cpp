/*
 * Feeds raw byte streams into a FrameReader and checks which frames come out. It covers a table of
 * wire patterns built around one known probe frame, every split point of that frame across two
 * Feed calls, and a partial frame that is dropped once its deadline passes. Each case builds a
 * fresh reader, so no buffered bytes carry from one case to the next.
 */
#include "sim/FrameReader.h"

#include <gtest/gtest.h>

#include <string>

using dspsim::FrameReader;
using Bytes = std::vector<std::uint8_t>;

namespace {

const FrameReader::Clock::time_point kT0{};

// Probe for device 5, start byte to end byte.
const Bytes kProbe = {0xA5, 0x73, 0x05, 0x00, 0x00, 0x00, 0x01, 0x05, 0x72, 0xAA};

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}

struct Case {
    std::string name;
    Bytes bytes;
    std::size_t frames;
};

TEST(FrameReaderTest, FindsOnlyWholeFramesAfterThePreamble) {
    const Bytes longFrame = {0xFF, 0xA5, 'Q', 1, 0, 0, 0, 92};
    // A frame counts only when at least one 0xFF sits directly before its start byte. The last
    // case requires the reader to skip a header it can never complete instead of waiting on it, so
    // the good frame after it is still found.
    const std::vector<Case> cases = {
        {"console preamble", Cat({{0xFF, 0xFF, 0xFF}, kProbe}), 1},
        {"one 0xFF", Cat({{0xFF}, kProbe}), 1},
        {"no 0xFF", kProbe, 0},
        {"0x00 between 0xFF and start", Cat({{0xFF, 0x00}, kProbe}), 0},
        {"noise first", Cat({{0x12, 0xA5, 0x33, 0xFF}, kProbe}), 1},
        {"bad checksum", Cat({{0xFF}, WithByte(kProbe, 8, 0x73)}), 0},
        {"bad end byte", Cat({{0xFF}, WithByte(kProbe, 9, 0xAB)}), 0},
        {"changed header byte", Cat({{0xFF}, WithByte(kProbe, 3, 0x01)}), 0},
        {"two frames", Cat({{0xFF}, kProbe, {0xFF}, kProbe}), 2},
        {"bad then good", Cat({{0xFF}, WithByte(kProbe, 8, 0), {0xFF}, kProbe}), 1},
        {"length beyond any frame, then good", Cat({longFrame, {0xFF}, kProbe}), 1},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        const auto result = reader.Feed(c.bytes, kT0);
        EXPECT_EQ(result.frames.size(), c.frames) << c.name;
        for (const auto& f : result.frames) {
            EXPECT_EQ(f.code, 's') << c.name;
            EXPECT_EQ(f.device, 5) << c.name;
            EXPECT_EQ(f.payload, Bytes{5}) << c.name;
        }
    }
}

TEST(FrameReaderTest, ReassemblesAFrameCutAnywhere) {
    const Bytes wire = Cat({{0x00, 0xFF, 0xFF}, kProbe});
    // cut runs from 0 through wire.size() inclusive, which covers an empty first feed and an empty
    // second feed. The reader must carry partial bytes between the two calls.
    for (std::size_t cut = 0; cut <= wire.size(); ++cut) {
        FrameReader reader;
        auto first = reader.Feed(Bytes(wire.begin(), wire.begin() + cut), kT0);
        auto second = reader.Feed(Bytes(wire.begin() + cut, wire.end()), kT0);
        first.frames.insert(first.frames.end(), second.frames.begin(), second.frames.end());
        ASSERT_EQ(first.frames.size(), 1u) << "cut after " << cut;
        // Encode must rebuild exactly the probe bytes, without the preamble bytes that came before
        // them.
        EXPECT_EQ(first.frames[0].Encode(), kProbe);
    }
}

TEST(FrameReaderTest, GivesUpAStalledFrame) {
    FrameReader reader;
    // A frame that announces 60 payload bytes but stops; the next frame follows much later.
    EXPECT_TRUE(reader.Feed(Bytes{0xFF, 0xA5, 'X', 1, 0, 4, 0, 60, 1, 2}, kT0).frames.empty());
    ASSERT_TRUE(reader.Deadline());
    // One millisecond before the deadline the partial frame is still held, so the deadline stays
    // set.
    EXPECT_TRUE(reader.Expire(*reader.Deadline() - std::chrono::milliseconds(1)).frames.empty());
    EXPECT_TRUE(reader.Deadline());
    reader.Expire(*reader.Deadline());
    EXPECT_FALSE(reader.Deadline());
    // At twice kGapTimeout a new frame parses on its own, which shows the stalled bytes were
    // dropped and not joined to it.
    const auto later = kT0 + FrameReader::kGapTimeout * 2;
    EXPECT_EQ(reader.Feed(Cat({{0xFF}, kProbe}), later).frames.size(), 1u);
}

} // namespace
