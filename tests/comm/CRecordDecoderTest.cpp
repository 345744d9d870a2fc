/*
 * Tests CRecordDecoder. Store decodes one channel record into a CAudio_Data: 50 bytes for inputs
 * on channels 0 to 3 and 62 bytes for outputs on channels 4 to 11. IsAcceptable checks a record's
 * channel, item and length before decoding. CleanText turns raw name bytes into display text. The
 * bounds tests are driven by tables. Each case writes raw bytes at one offset of an all-zero
 * record, stores it into a fresh program and reads back one value, so an out-of-range byte shows
 * the value Store clamps it to.
 */
#include "comm/CRecordDecoder.h"

#include "CommandTestSupport.h"
#include "model/CAudio_Data.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct BoundCase {
    const char* field;
    std::size_t offset; // in the record
    Bytes raw;          // bytes from the line at that offset
    // Reads back the decoded value that the case checks.
    std::function<int(const CAudio_Data&)> get;
    int expected;
};

// Output record at channel 4 (output 1), input record at channel 0 (input A).
const CAudio_OutData& Out(const CAudio_Data& d) {
    return d.GetOut(0);
}
const CAudio_InData& In(const CAudio_Data& d) {
    return d.GetIn(0);
}

// Two-byte values are little-endian. Delay 0xFF 0xFF is capped to 2555, while 0xFA 0x09 (0x09FA =
// 2554) is kept. Band gain 0xF4 0x01 (500) is capped to 400. Single bytes above their range are
// capped, as with gain 250 becoming 240 and attack 200 becoming 106. A nonzero "on" byte reads as
// 1. For route, 0x31 keeps its low bits as 1, and 0x10 alone gives 0.
const BoundCase kOutputCases[] = {
    {"gain", 9, {250}, [](auto& d) { return Out(d).GetGain(); }, 240},
    {"gain in range", 9, {150}, [](auto& d) { return Out(d).GetGain(); }, 150},
    {"on", 8, {7}, [](auto& d) { return Out(d).GetOn(); }, 1},
    {"off", 8, {0}, [](auto& d) { return Out(d).GetOn(); }, 0},
    {"polarity", 10, {2}, [](auto& d) { return Out(d).GetPolarity(); }, 1},
    {"route keeps its input bits", 11, {0x31}, [](auto& d) { return Out(d).GetRoute(); }, 1},
    {"route bit above the inputs", 11, {0x10}, [](auto& d) { return Out(d).GetRoute(); }, 0},
    {"route in range", 11, {0x0A}, [](auto& d) { return Out(d).GetRoute(); }, 10},
    {"delay", 12, {0xFF, 0xFF}, [](auto& d) { return Out(d).GetDelay(); }, 2555},
    {"delay in range", 12, {0xFA, 0x09}, [](auto& d) { return Out(d).GetDelay(); }, 2554},
    {"threshold", 14, {81}, [](auto& d) { return Out(d).GetLimThreshold(); }, 80},
    {"attack", 15, {200}, [](auto& d) { return Out(d).GetLimAttack(); }, 106},
    {"release", 16, {9}, [](auto& d) { return Out(d).GetLimRelease(); }, 5},
    {"high-pass freq",
     20,
     {250},
     [](auto& d) { return Out(d).GetHighPass().GetStoredIndex(); },
     240},
    {"high-pass family", 21, {7}, [](auto& d) { return Out(d).GetHighPass().GetFamily(); }, 2},
    {"high-pass slope", 22, {9}, [](auto& d) { return Out(d).GetHighPass().GetSlope(); }, 3},
    {"low-pass freq", 23, {241}, [](auto& d) { return Out(d).GetLowPass().GetStoredIndex(); }, 240},
    {"low-pass family", 24, {3}, [](auto& d) { return Out(d).GetLowPass().GetFamily(); }, 2},
    {"low-pass slope", 25, {4}, [](auto& d) { return Out(d).GetLowPass().GetSlope(); }, 3},
    {"band gain", 26, {0xF4, 0x01}, [](auto& d) { return Out(d).GetBand(0).GetGainCode(); }, 400},
    {"band freq", 28, {255}, [](auto& d) { return Out(d).GetBand(0).GetStoredIndex(); }, 240},
    {"band q", 29, {99}, [](auto& d) { return Out(d).GetBand(0).GetQCode(); }, 59},
    {"band slope", 30, {5}, [](auto& d) { return Out(d).GetBand(0).GetSlope(); }, 1},
    {"band type", 31, {9}, [](auto& d) { return Out(d).GetBand(0).GetType(); }, 2},
    {"last band type", 61, {200}, [](auto& d) { return Out(d).GetBand(5).GetType(); }, 2},
};

// The input delay 0x0B 0xB8 (3000) is capped to the same 2555 as an output delay. The spare byte
// is kept as it is, with no bound.
const BoundCase kInputCases[] = {
    {"mode", 9, {3}, [](auto& d) { return In(d).GetMode(); }, 1},
    {"spare kept", 11, {0xEE}, [](auto& d) { return In(d).GetSpare(); }, 0xEE},
    {"delay", 12, {0xB8, 0x0B}, [](auto& d) { return In(d).GetDelay(); }, 2555},
    {"band gain", 14, {0x2C, 0x01}, [](auto& d) { return In(d).GetBand(0).GetGainCode(); }, 300},
    {"last band q", 47, {60}, [](auto& d) { return In(d).GetBand(5).GetQCode(); }, 59},
};

void RunBounds(std::uint8_t channel, std::size_t size, std::span<const BoundCase> cases) {
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.field);
        Bytes record(size, 0);
        // Every other byte stays 0, so only the case's own field differs from a zero record.
        std::copy(c.raw.begin(), c.raw.end(), record.begin() + c.offset);
        CAudio_Data program;
        CRecordDecoder::Store(program, channel, record);
        EXPECT_EQ(c.get(program), c.expected);
    }
}

} // namespace

TEST(CRecordDecoder, OutputValuesAreBounded) {
    RunBounds(4, 62, kOutputCases);
}

TEST(CRecordDecoder, InputValuesAreBounded) {
    RunBounds(0, 50, kInputCases);
}

// Channel 11 decodes into output 7 and channel 3 into input 3. The untouched channels keep their
// defaults: output 0 keeps kOutputGainZeroDb and input 0 keeps delay 0.
TEST(CRecordDecoder, RecordGoesToItsChannel) {
    CAudio_Data program;
    Bytes record(62, 0);
    record[9] = 99;
    CRecordDecoder::Store(program, 11, record);
    EXPECT_EQ(program.GetOut(7).GetGain(), 99);
    EXPECT_EQ(program.GetOut(0).GetGain(), kOutputGainZeroDb);
    record = Bytes(50, 0);
    record[12] = 42;
    CRecordDecoder::Store(program, 3, record);
    EXPECT_EQ(program.GetIn(3).GetDelay(), 42);
    EXPECT_EQ(program.GetIn(0).GetDelay(), 0);
}

TEST(CRecordDecoder, BandBypassFollowsGainAndTableEnds) {
    struct Case {
        int gain, freq, bypass;
    };
    // In these cases a band is bypassed when its gain code is 200 or its frequency index sits at 0
    // or 240. A gain of 210 at frequency 100 is the only case left active.
    for (const Case c :
         {Case{200, 100, 1}, Case{210, 100, 0}, Case{210, 0, 1}, Case{190, 240, 1}}) {
        SCOPED_TRACE(testing::Message() << c.gain << '/' << c.freq);
        Bytes record(50, 0);
        record[14] = static_cast<std::uint8_t>(c.gain);
        record[16] = static_cast<std::uint8_t>(c.freq);
        CAudio_Data program;
        CRecordDecoder::Store(program, 0, record);
        EXPECT_EQ(program.GetIn(0).GetBand(0).GetBypass(), c.bypass);
    }
}

TEST(CRecordDecoder, NameIsCutAtFirstZero) {
    Bytes record(62, 0);
    // The name stops at the zero byte, so the "XYZW" after it is dropped.
    const Bytes name{'S', 'u', 'b', 0, 'X', 'Y', 'Z', 'W'};
    std::copy(name.begin(), name.end(), record.begin());
    CAudio_Data program;
    CRecordDecoder::Store(program, 6, record);
    EXPECT_EQ(program.GetOut(2).GetName(), "Sub");
}

TEST(CRecordDecoder, AcceptableHeaders) {
    struct Case {
        std::uint8_t channel, item;
        std::size_t length;
        bool ok;
    };
    // Accepted records are channels 0 to 3 with length 50 and channels 4 to 11 with length 62,
    // always with item 0. A wrong length for the side, item 1, channel 12 or the name channel 0x55
    // is refused.
    const Case cases[] = {{0, 0, 50, true},  {3, 0, 50, true},   {4, 0, 62, true},
                          {11, 0, 62, true}, {2, 0, 62, false},  {5, 0, 50, false},
                          {0, 1, 50, false}, {12, 0, 62, false}, {0x55, 0, 62, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CRecordDecoder::IsAcceptable(c.channel, c.item, c.length), c.ok)
            << int(c.channel) << '/' << int(c.item) << '/' << c.length;
}

TEST(CRecordDecoder, TextIsCleanedAndTrimmed) {
    struct Case {
        Bytes raw;
        std::size_t max;
        std::string text;
    };
    // Leading and trailing spaces are trimmed, and max cuts the text, as in "abcd" becoming "abc"
    // at 3. Bytes below 0x20 and from 0x80 up don't survive as themselves. Inside the text, 0x80
    // and 0xFF become spaces, which gives "x  y". The characters '~' and 0x7F are kept.
    const Case cases[] = {
        {{'A', 'B', 'C', 'D', 0x01, ' ', ' '}, 12, "ABCD"},
        {{' ', ' ', 'x', 0x80, 0xFF, 'y', ' '}, 12, "x  y"},
        {{0x00, 0x1F, 0x0A}, 12, ""},
        {{'a', 'b', 'c', 'd'}, 3, "abc"},
        {{'~', 0x7F}, 12, "~\x7F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRecordDecoder::CleanText(c.raw, c.max), c.text);
}
