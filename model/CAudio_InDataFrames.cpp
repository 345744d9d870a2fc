/*
 * Builds an input's live-edit frames for the name, the settings block and one equaliser band, each
 * addressed by unit, channel and block number. Finish stores the frame length and the checksum in
 * m_nFrameLen and m_byChecksum.
 */
#include "model/BandCodes.h"
#include "model/CAudio_InData.h"
#include "model/LiveEditFrame.h"

#include <cstdint>

Frame CAudio_InData::BuildNameFrame() {
    return LiveEditFrame(m_byUnit, m_nChannel, m_byBlockSettings, kNameLength)
        .Text(m_szName)
        .Finish(m_nFrameLen, m_byChecksum);
}

Frame CAudio_InData::BuildSettingsFrame() {
    return LiveEditFrame(m_byUnit, m_nChannel, m_byBlockSettings, kBlockLength)
        .Byte(m_byOn)
        .Byte(m_byMode)
        .Byte(m_byPolarity)
        .Byte(static_cast<std::uint8_t>(m_nSpare & 0xFF))
        .Word(static_cast<std::uint16_t>(m_nDelay))
        .Finish(m_nFrameLen, m_byChecksum);
}

Frame CAudio_InData::BuildBandFrame(int band) {
    const CFilter& filter = m_EQ.GetAt(band);
    // The processor has no slope for input bands: that byte stays 0.
    return LiveEditFrame(m_byUnit, m_nChannel, static_cast<std::uint8_t>(filter.GetBandNo()),
                         kBlockLength)
        .Word(static_cast<std::uint16_t>(SentGainCode(filter)))
        .Byte(static_cast<std::uint8_t>(filter.GetFreqIndex()))
        .Byte(static_cast<std::uint8_t>(filter.GetQCode()))
        .Byte(0)
        .Byte(static_cast<std::uint8_t>(filter.GetType()))
        .Finish(m_nFrameLen, m_byChecksum);
}
