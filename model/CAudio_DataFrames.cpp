/*
 * Builds the device frames for a whole program: read requests for live or stored channels, the
 * program name and the meters, and store frames for the name and for each input or output record.
 * Every frame goes through CFrameBuilder with the current device ID in its header. Finish writes
 * the frame length into m_nFrameLen. Store records begin with the channel name, carry the settings
 * for their kind, and end with the band records.
 */
#include "model/BandCodes.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {
constexpr std::uint8_t kRequestLength = 6;      // zero payload of the read requests
constexpr std::uint8_t kProgramNameLength = 12; // name field of a stored program
constexpr std::uint8_t kInputRecordLength = 50;
constexpr std::uint8_t kOutputRecordLength = 62;
constexpr std::uint8_t kNamePad = ' ';

// Keeps only the low byte, so slot and channel numbers above 255 wrap around.
std::uint8_t U8(int v) {
    return static_cast<std::uint8_t>(v);
}

// Shared by the three read builders, which differ only in code, channel and slot. frameLen
// receives the length reported by Finish.
Frame Request(std::uint8_t code, int channel, int slot, int& frameLen) {
    return CFrameBuilder(code, g_CurrentDeviceId, U8(slot), U8(channel), 0, kRequestLength)
        .Zeros(kRequestLength)
        .Finish(frameLen);
}

// A stored channel record opens with its name and closes with its equaliser bands.
template <class Channel>
CFrameBuilder StoreRecordStart(const Channel& channel, int slot, std::uint8_t length) {
    // The header's channel byte is the channel's own device channel number, not the index the
    // caller used.
    CFrameBuilder b(frame::kStore, g_CurrentDeviceId, U8(slot), channel.GetChannel(), 0, length);
    b.Text(channel.GetNameChars());
    return b;
}

// Writes the equaliser bands only. An output's crossover pair at indexes 6 and 7 lies beyond
// GetBandCount and is written separately.
template <class Channel> void AddBands(CFrameBuilder& b, const Channel& channel) {
    for (int i = 0; i < channel.GetBandCount(); ++i)
        AddBandRecord(b, channel.GetBand(i));
}
} // namespace

Frame CAudio_Data::BuildReadLiveChannel(int channel, int slot) {
    return Request(frame::kReadLive, channel, slot, m_nFrameLen);
}

Frame CAudio_Data::BuildReadProgramChannel(int channel, int slot) {
    return Request(frame::kProgramRecord, channel, slot, m_nFrameLen);
}

Frame CAudio_Data::BuildReadProgramName(int slot) {
    // The name is read as a program record on the reserved name channel.
    return Request(frame::kProgramRecord, frame::kNameChannel, slot, m_nFrameLen);
}

Frame CAudio_Data::BuildMeterRequest() {
    // The ID in all three header bytes; the processor does not look at them for meters.
    const std::uint8_t id = g_CurrentDeviceId;
    return CFrameBuilder(frame::kMeter, id, id, id, id, kRequestLength)
        .Zeros(kRequestLength)
        .Finish(m_nFrameLen);
}

Frame CAudio_Data::BuildStoreProgramName(const std::string& name, int slot) {
    CFrameBuilder b(frame::kStore, g_CurrentDeviceId, U8(slot), frame::kNameChannel, 0,
                    kProgramNameLength);
    // Longer names are cut to twelve characters. For example, "Main" sends four letters followed
    // by eight spaces.
    const std::size_t used = std::min<std::size_t>(name.size(), kProgramNameLength);
    b.Text(std::span<const char>(name).first(used));
    // An empty name clears the slot's name in the processor; any other is padded with spaces.
    const std::uint8_t pad = name.empty() ? 0 : kNamePad;
    for (std::size_t i = used; i < kProgramNameLength; ++i)
        b.Byte(pad);
    return b.Finish(m_nFrameLen);
}

Frame CAudio_Data::BuildStoreInputChannel(int input, int slot) {
    const CAudio_InData& in = GetIn(input);
    CFrameBuilder b = StoreRecordStart(in, slot, kInputRecordLength);
    // This is the frame's field order, not the archive's: mode comes before polarity here, and
    // delay is cut to 16 bits.
    b.Byte(in.GetOn())
        .Byte(in.GetMode())
        .Byte(in.GetPolarity())
        .Byte(0)
        .Word(static_cast<std::uint16_t>(in.GetDelay()));
    AddBands(b, in);
    return b.Finish(m_nFrameLen);
}

Frame CAudio_Data::BuildStoreOutputChannel(int output, int slot) {
    const CAudio_OutData& out = GetOut(output);
    CFrameBuilder b = StoreRecordStart(out, slot, kOutputRecordLength);
    // The output record puts the input-mix bits right after polarity. Three zero bytes follow the
    // limiter settings.
    b.Byte(out.GetOn())
        .Byte(out.GetGain())
        .Byte(out.GetPolarity())
        .Byte(out.GetRoute())
        .Word(static_cast<std::uint16_t>(out.GetDelay()))
        .Byte(out.GetLimThreshold())
        .Byte(out.GetLimAttack())
        .Byte(out.GetLimRelease())
        .Zeros(3);
    // High-pass first, then low-pass, each as three bytes: frequency code, family and slope. This
    // is not the six-byte band record.
    for (const CFilter* xover : {&out.GetHighPass(), &out.GetLowPass()})
        b.Byte(U8(xover->GetFreqIndex())).Byte(U8(xover->GetFamily())).Byte(U8(xover->GetSlope()));
    AddBands(b, out);
    return b.Finish(m_nFrameLen);
}
