/*
 * Tests that the audio model's frame builders lay out the expected bytes. The fixture gives input
 * 1 and output 1 their own settings, with different codes for each band, under device ID 3. Most
 * tests compare each built frame with one put together by LineFrame from the expected payload. The
 * last test feeds stored records through CRecordDecoder and reads the settings back.
 * g_CurrentDeviceId is global and every builder reads it, so SetUp saves it and TearDown puts it
 * back.
 */
#include "CommandTestSupport.h"
#include "comm/CRecordDecoder.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every expected frame names this ID, because the builders take the device byte from
// g_CurrentDeviceId.
constexpr std::uint8_t kDevice = 3;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
// resize pads with the given byte or cuts to size. Program names are padded with spaces, channel
// names with zeros.
Bytes Padded(const std::string& s, std::size_t size, std::uint8_t pad) {
    Bytes b = Text(s);
    b.resize(size, pad);
    return b;
}

// Band i of every channel gets its own codes, so a misplaced band shows.
struct BandCodes {
    int gain, freq, q, slope, type;
};
// For example i = 2 gives gain 192, freq 50, q 10, slope 0 and type 2. Gains stay in 190..195 for
// six bands, so the high gain byte is always 0.
BandCodes CodesOf(int i) {
    return {190 + i, 10 + 20 * i, 5 * i, i % 2, i % 3};
}
void SetBand(CFilter& band, int i) {
    const BandCodes c = CodesOf(i);
    band.SetGainIndex(c.gain);
    band.SetFreqIndex(c.freq);
    band.SetQIndex(c.q);
    band.SetSlope(c.slope);
    band.SetType(c.type);
}
// Gain low byte, then high byte, freq, q, slope, type. withSlope false puts 0 in the slope byte,
// as the live input band frame expects. The input's stored record keeps the slope.
Bytes BandBytes(int i, bool withSlope = true) {
    const BandCodes c = CodesOf(i);
    return {std::uint8_t(c.gain & 0xFF),
            std::uint8_t(c.gain >> 8),
            std::uint8_t(c.freq),
            std::uint8_t(c.q),
            std::uint8_t(withSlope ? c.slope : 0),
            std::uint8_t(c.type)};
}

class Builders : public ::testing::Test {
protected:
    void SetUp() override {
        m_nSavedId = g_CurrentDeviceId;
        g_CurrentDeviceId = kDevice;

        CAudio_InData& in = m_Data.GetIn(1);
        in.SetName("Kick");
        in.SetOn(0);
        in.SetMode(1);
        in.SetPolarity(0);
        in.SetSpare(0xAB);
        // 2555 is 0x09FB, sent low byte first as 0xFB, 0x09.
        in.SetDelay(2555);
        for (int i = 0; i < in.GetBandCount(); ++i)
            SetBand(in.GetBand(i), i);

        CAudio_OutData& out = m_Data.GetOut(1);
        out.SetName("Top");
        out.SetOn(1);
        out.SetGain(230);
        out.SetPolarity(0);
        out.SetRoute(0x05);
        // 300 is 0x012C, so the frame carries 0x2C, 0x01.
        out.SetDelay(300);
        out.SetLimThreshold(60);
        out.SetLimAttack(50);
        out.SetLimRelease(4);
        out.GetHighPass().SetFreqIndex(40);
        out.GetHighPass().SetFamily(1);
        out.GetHighPass().SetSlope(2);
        out.GetLowPass().SetFreqIndex(200);
        out.GetLowPass().SetFamily(2);
        out.GetLowPass().SetSlope(3);
        for (int i = 0; i < out.GetBandCount(); ++i)
            SetBand(out.GetBand(i), i);
    }
    void TearDown() override { g_CurrentDeviceId = m_nSavedId; }

    CAudio_Data m_Data;
    std::uint8_t m_nSavedId = 1;
};

struct BuilderCase {
    const char* name;
    Frame built;
    Bytes expected;
};

// SCOPED_TRACE names the failing case, and EXPECT lets the remaining cases run.
void ExpectFrames(const std::vector<BuilderCase>& cases) {
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built, c.expected);
    }
}

} // namespace

TEST_F(Builders, LineExamples) {
    g_CurrentDeviceId = 7;
    EXPECT_EQ(m_Data.BuildMeterRequest(), (Bytes{0xA5, 0x57, 0x07, 0x07, 0x07, 0x07, 0x06, 0x00,
                                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x51, 0xAA}));
    // 15 = 7 header bytes (start through length) + 6 payload bytes + checksum and end byte.
    EXPECT_EQ(m_Data.GetFrameLen(), 15);
    g_CurrentDeviceId = 200;
    EXPECT_EQ(m_Data.BuildMeterRequest()[13], 0x51); // the ID bytes cancel out
}

// A program name payload is always 12 bytes: empty gives zeros, a short name is padded with spaces
// and a long one is cut to its first 12 characters.
TEST_F(Builders, RequestsAndProgramNames) {
    const Bytes zeros6(6, 0);
    ExpectFrames({
        {"read live", m_Data.BuildReadLiveChannel(4, 0), LineFrame('Q', kDevice, 0, 4, 0, zeros6)},
        {"read stored", m_Data.BuildReadProgramChannel(11, 30),
         LineFrame('w', kDevice, 30, 11, 0, zeros6)},
        {"read name", m_Data.BuildReadProgramName(30),
         LineFrame('w', kDevice, 30, 0x55, 0, zeros6)},
        {"empty name", m_Data.BuildStoreProgramName("", 7),
         LineFrame('X', kDevice, 7, 0x55, 0, Bytes(12, 0))},
        {"one letter", m_Data.BuildStoreProgramName("A", 3),
         LineFrame('X', kDevice, 3, 0x55, 0, Padded("A", 12, ' '))},
        {"three letters", m_Data.BuildStoreProgramName("Pop", 3),
         LineFrame('X', kDevice, 3, 0x55, 0, Padded("Pop", 12, ' '))},
        {"twelve", m_Data.BuildStoreProgramName("Main Hall 12", 30),
         LineFrame('X', kDevice, 30, 0x55, 0, Text("Main Hall 12"))},
        {"too long", m_Data.BuildStoreProgramName("ABCDEFGHIJKLMNOP", 1),
         LineFrame('X', kDevice, 1, 0x55, 0, Text("ABCDEFGHIJKL"))},
    });
    // 7 header bytes + 12 name bytes + 2 closing bytes.
    EXPECT_EQ(m_Data.BuildStoreProgramName("Pop", 3).size(), 21u);
}

// Live edits go to slot 0. Input 1 is addressed as channel 1 and output 1 as channel 5, after the
// four inputs. The item byte tells the blocks apart.
TEST_F(Builders, LiveEditBlocks) {
    CAudio_InData& in = m_Data.GetIn(1);
    CAudio_OutData& out = m_Data.GetOut(1);
    ExpectFrames({
        {"input name", in.BuildNameFrame(), LineFrame('R', kDevice, 0, 1, 1, Padded("Kick", 8, 0))},
        {"input settings", in.BuildSettingsFrame(),
         LineFrame('R', kDevice, 0, 1, 1, {0, 1, 0, 0xAB, 0xFB, 0x09})},
        {"input band", in.BuildBandFrame(2), LineFrame('R', kDevice, 0, 1, 4, BandBytes(2, false))},
        {"output name", out.BuildNameFrame(),
         LineFrame('R', kDevice, 0, 5, 0, Padded("Top", 8, 0))},
        {"output settings", out.BuildSettingsFrame(),
         LineFrame('R', kDevice, 0, 5, 1, {1, 230, 0, 5, 0x2C, 0x01})},
        {"limiter", out.BuildLimiterFrame(),
         LineFrame('R', kDevice, 0, 5, 2, {60, 50, 4, 0, 0, 0})},
        {"crossover", out.BuildCrossoverFrame(),
         LineFrame('R', kDevice, 0, 5, 3, {40, 1, 2, 200, 2, 3})},
        {"output band", out.BuildBandFrame(5), LineFrame('R', kDevice, 0, 5, 9, BandBytes(5))},
    });
    EXPECT_EQ(in.GetFrameLen(), 15);
    EXPECT_EQ(out.GetFrameLen(), 15);
}

// Gain index 350 is set, but bypass makes the first two payload bytes 200 and 0, which is gain
// code 200.
TEST_F(Builders, BypassedBandSendsZeroDbCode) {
    for (CFilter* band : {&m_Data.GetIn(1).GetBand(0), &m_Data.GetOut(1).GetBand(0)}) {
        band->SetGainIndex(350);
        band->SetBypass(1);
    }
    const Frame in = m_Data.GetIn(1).BuildBandFrame(0);
    const Frame out = m_Data.GetOut(1).BuildBandFrame(0);
    for (const Frame* f : {&in, &out}) {
        EXPECT_EQ((*f)[7], 200);
        EXPECT_EQ((*f)[8], 0);
    }
}

// With ramping on, the live crossover frame sends stored index 70. Payload byte 20 of the record
// (8 name bytes + 12 settings and limiter bytes) is the first crossover byte, and it still holds
// freq index 40.
TEST_F(Builders, SteppedCrossoverSendsTheStepReached) {
    CFilter& hp = m_Data.GetOut(1).GetHighPass();
    hp.SetRamp(1);
    hp.SetStoredIndex(70);
    EXPECT_EQ(m_Data.GetOut(1).BuildCrossoverFrame()[7], 70);
    // Stored records always carry where the filter really is.
    EXPECT_EQ(m_Data.BuildStoreOutputChannel(1, 0)[7 + 20], 40);
    hp.SetRamp(0);
    EXPECT_EQ(m_Data.GetOut(1).BuildCrossoverFrame()[7], 40);
}

// Input record: 8 + 6 + 6 bands × 6 = 50 bytes. Output record: 8 + 12 + 6 + 36 = 62 bytes. The
// last frame built is the output record, 62 + 9 = 71 bytes.
TEST_F(Builders, ChannelRecords) {
    Bytes input = Cat({Padded("Kick", 8, 0), {0, 1, 0, 0, 0xFB, 0x09}});
    Bytes output = Cat({Padded("Top", 8, 0),
                        {1, 230, 0, 5, 0x2C, 0x01, 60, 50, 4, 0, 0, 0},
                        {40, 1, 2, 200, 2, 3}});
    for (int i = 0; i < 6; ++i) {
        input = Cat({input, BandBytes(i)});
        output = Cat({output, BandBytes(i)});
    }
    ExpectFrames({
        {"input", m_Data.BuildStoreInputChannel(1, 5), LineFrame('X', kDevice, 5, 1, 0, input)},
        {"output", m_Data.BuildStoreOutputChannel(1, 0), LineFrame('X', kDevice, 0, 5, 0, output)},
    });
    EXPECT_EQ(m_Data.GetFrameLen(), 71);
}

TEST_F(Builders, RecordsDecodeBackToTheSameSettings) {
    CAudio_Data copy;
    for (int ch : {1, 5}) {
        const Frame f = ch < 4 ? m_Data.BuildStoreInputChannel(ch, 0)
                               : m_Data.BuildStoreOutputChannel(ch - 4, 0);
        // subspan(7, f[6]) hands the decoder only the payload, with no header, checksum or end
        // byte.
        CRecordDecoder::Store(copy, static_cast<std::uint8_t>(ch), std::span(f).subspan(7, f[6]));
    }
    const CAudio_InData& in = copy.GetIn(1);
    const CAudio_OutData& out = copy.GetOut(1);
    EXPECT_EQ(in.GetName(), "Kick");
    EXPECT_EQ(in.GetSpare(), 0); // the record carries no spare byte
    EXPECT_EQ(in.GetDelay(), 2555);
    EXPECT_EQ(out.GetName(), "Top");
    EXPECT_EQ(out.GetRoute(), 5);
    EXPECT_EQ(out.GetLowPass().GetStoredIndex(), 200);
    for (int i = 0; i < 6; ++i) {
        for (const CFilter* band : {&in.GetBand(i), &out.GetBand(i)}) {
            EXPECT_EQ(band->GetGainCode(), CodesOf(i).gain);
            // Decoding fills the stored index, not the freq index set through SetFreqIndex.
            EXPECT_EQ(band->GetStoredIndex(), CodesOf(i).freq);
            EXPECT_EQ(band->GetQCode(), CodesOf(i).q);
            EXPECT_EQ(band->GetType(), CodesOf(i).type);
        }
    }
}
