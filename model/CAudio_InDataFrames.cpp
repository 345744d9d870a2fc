#include "model/BandCodes.h"
#include "model/CAudio_InData.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"

#include <cstdint>

namespace {
constexpr std::uint8_t kNameLength = kChannelNameLength;
constexpr std::uint8_t kBlockLength = 6; // settings and band messages
} // namespace

Frame CAudio_InData::BuildNameFrame() {
    CFrameBuilder b(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel, m_byBlockSettings,
                    kNameLength);
    for (char c : m_szName)
        b.Byte(static_cast<std::uint8_t>(c));
    Frame f = b.Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}

Frame CAudio_InData::BuildSettingsFrame() {
    Frame f = CFrameBuilder(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel,
                            m_byBlockSettings, kBlockLength)
                  .Byte(m_byOn)
                  .Byte(m_byMode)
                  .Byte(m_byPolarity)
                  .Byte(static_cast<std::uint8_t>(m_nSpare & 0xFF))
                  .Word(static_cast<std::uint16_t>(m_nDelay))
                  .Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}

Frame CAudio_InData::BuildBandFrame(int band) {
    const CFilter& filter = m_EQ.GetAt(band);
    // The processor has no slope for input bands: that byte stays 0.
    Frame f = CFrameBuilder(frame::kLiveEdit, g_CurrentDeviceId, m_byUnit, m_nChannel,
                            static_cast<std::uint8_t>(filter.GetBandNo()), kBlockLength)
                  .Word(static_cast<std::uint16_t>(SentGainCode(filter)))
                  .Byte(static_cast<std::uint8_t>(filter.GetFreqIndex()))
                  .Byte(static_cast<std::uint8_t>(filter.GetQCode()))
                  .Byte(0)
                  .Byte(static_cast<std::uint8_t>(filter.GetType()))
                  .Finish();
    m_nFrameLen = static_cast<int>(f.size());
    m_byChecksum = f[f.size() - 2];
    return f;
}
