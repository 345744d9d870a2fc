#include "model/BandCodes.h"
#include "model/CAudio_OutData.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"

#include <cstdint>

namespace {
constexpr std::uint8_t kNameLength = kChannelNameLength;
constexpr std::uint8_t kBlockLength = 6; // settings, limiter, crossover and band messages

// While a crossover change is stepped, the filter sends the step it has reached rather than
// where it is heading.
std::uint8_t CrossoverFreqByte(const CFilter& filter) {
    return static_cast<std::uint8_t>(filter.GetRamp() ? filter.GetStoredIndex()
                                                      : filter.GetFreqIndex());
}
} // namespace

Frame CAudio_OutData::BuildNameFrame() {
    CFrameBuilder b(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel, m_byBlockName,
                    kNameLength);
    for (char c : m_szName)
        b.Byte(static_cast<std::uint8_t>(c));
    Frame f = b.Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}

Frame CAudio_OutData::BuildSettingsFrame() {
    Frame f = CFrameBuilder(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel,
                            m_byBlockSettings, kBlockLength)
                  .Byte(m_byOn)
                  .Byte(m_byGain)
                  .Byte(m_byPolarity)
                  .Byte(m_byRoute)
                  .Word(static_cast<std::uint16_t>(m_nDelay))
                  .Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}

Frame CAudio_OutData::BuildLimiterFrame() {
    Frame f = CFrameBuilder(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel,
                            m_byBlockLimiter, kBlockLength)
                  .Byte(m_byLimThreshold)
                  .Byte(m_byLimAttack)
                  .Byte(m_byLimRelease)
                  .Zeros(3)
                  .Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}

Frame CAudio_OutData::BuildCrossoverFrame() {
    const CFilter& hp = GetHighPass();
    const CFilter& lp = GetLowPass();
    Frame f = CFrameBuilder(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel,
                            static_cast<std::uint8_t>(hp.GetBandNo()), kBlockLength)
                  .Byte(CrossoverFreqByte(hp))
                  .Byte(static_cast<std::uint8_t>(hp.GetFamily()))
                  .Byte(static_cast<std::uint8_t>(hp.GetSlope()))
                  .Byte(CrossoverFreqByte(lp))
                  .Byte(static_cast<std::uint8_t>(lp.GetFamily()))
                  .Byte(static_cast<std::uint8_t>(lp.GetSlope()))
                  .Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}

Frame CAudio_OutData::BuildBandFrame(int band) {
    CFrameBuilder b(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel,
                    static_cast<std::uint8_t>(m_EQ.GetAt(band).GetBandNo()), kBlockLength);
    AddBandRecord(b, m_EQ.GetAt(band));
    Frame f = b.Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}
