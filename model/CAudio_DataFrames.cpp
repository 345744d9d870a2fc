#include "model/BandCodes.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::uint8_t kRequestLength = 6;      // zero payload of the read requests
constexpr std::uint8_t kProgramNameLength = 12; // name field of a stored program
constexpr std::uint8_t kInputRecordLength = 50;
constexpr std::uint8_t kOutputRecordLength = 62;
constexpr std::uint8_t kNamePad = ' ';

std::uint8_t U8(int v) {
    return static_cast<std::uint8_t>(v);
}

Frame Request(std::uint8_t code, int channel, int slot) {
    return CFrameBuilder(code, g_CurrentDeviceId, U8(slot), U8(channel), 0, kRequestLength)
        .Zeros(kRequestLength)
        .Finish();
}

void AddName(CFrameBuilder& b, const ChannelName& name) {
    for (char c : name)
        b.Byte(static_cast<std::uint8_t>(c));
}
} // namespace

Frame CAudio_Data::BuildReadLiveChannel(int channel, int slot) {
    Frame f = Request(frame::kReadLive, channel, slot);
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}

Frame CAudio_Data::BuildReadProgramChannel(int channel, int slot) {
    Frame f = Request(frame::kProgramRecord, channel, slot);
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}

Frame CAudio_Data::BuildReadProgramName(int slot) {
    Frame f = Request(frame::kProgramRecord, frame::kNameChannel, slot);
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}

Frame CAudio_Data::BuildMeterRequest() {
    // The ID in all three header bytes; the processor does not look at them for meters.
    const std::uint8_t id = g_CurrentDeviceId;
    Frame f =
        CFrameBuilder(frame::kMeter, id, id, id, id, kRequestLength).Zeros(kRequestLength).Finish();
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}

Frame CAudio_Data::BuildStoreProgramName(const std::string& name, int slot) {
    CFrameBuilder b(frame::kStore, g_CurrentDeviceId, U8(slot), frame::kNameChannel, 0,
                    kProgramNameLength);
    const std::size_t used = std::min<std::size_t>(name.size(), kProgramNameLength);
    for (std::size_t i = 0; i < used; ++i)
        b.Byte(static_cast<std::uint8_t>(name[i]));
    // An empty name clears the slot's name in the processor; any other is padded with spaces.
    const std::uint8_t pad = name.empty() ? 0 : kNamePad;
    for (std::size_t i = used; i < kProgramNameLength; ++i)
        b.Byte(pad);
    Frame f = b.Finish();
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}

Frame CAudio_Data::BuildStoreInputChannel(int input, int slot) {
    const CAudio_InData& in = GetIn(input);
    CFrameBuilder b(frame::kStore, g_CurrentDeviceId, U8(slot), in.GetChannel(), 0,
                    kInputRecordLength);
    AddName(b, in.GetNameChars());
    b.Byte(in.GetOn())
        .Byte(in.GetMode())
        .Byte(in.GetPolarity())
        .Byte(0)
        .Word(static_cast<std::uint16_t>(in.GetDelay()));
    for (int i = 0; i < in.GetBandCount(); ++i)
        AddBandRecord(b, in.GetBand(i));
    Frame f = b.Finish();
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}

Frame CAudio_Data::BuildStoreOutputChannel(int output, int slot) {
    const CAudio_OutData& out = GetOut(output);
    CFrameBuilder b(frame::kStore, g_CurrentDeviceId, U8(slot), out.GetChannel(), 0,
                    kOutputRecordLength);
    AddName(b, out.GetNameChars());
    b.Byte(out.GetOn())
        .Byte(out.GetGain())
        .Byte(out.GetPolarity())
        .Byte(out.GetRoute())
        .Word(static_cast<std::uint16_t>(out.GetDelay()))
        .Byte(out.GetLimThreshold())
        .Byte(out.GetLimAttack())
        .Byte(out.GetLimRelease())
        .Zeros(3);
    for (const CFilter* xover : {&out.GetHighPass(), &out.GetLowPass()})
        b.Byte(U8(xover->GetFreqIndex())).Byte(U8(xover->GetFamily())).Byte(U8(xover->GetSlope()));
    for (int i = 0; i < out.GetBandCount(); ++i)
        AddBandRecord(b, out.GetBand(i));
    Frame f = b.Finish();
    m_nFrameLen = static_cast<int>(f.size());
    return f;
}
