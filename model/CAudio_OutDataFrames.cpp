/*
 * Builds the live-edit frames an output sends for its name, settings, limiter, crossover pair and
 * one equaliser band. Each method opens a LiveEditFrame with the unit, the channel, a block number
 * and a length, appends that block's fields in a fixed order, and closes it with Finish, given
 * m_nFrameLen and m_byChecksum.
 */
#include "model/BandCodes.h"
#include "model/CAudio_OutData.h"
#include "model/LiveEditFrame.h"

#include <cstdint>

namespace {

// While a crossover change is stepped, the filter sends the step it has reached rather than
// where it is heading.
std::uint8_t CrossoverFreqByte(const CFilter& filter) {
    // GetRamp nonzero gives the index stored by SetStoredIndex. Otherwise GetFreqIndex works it
    // out from the frequency; a frequency above the table alerts the operator and gives 0.
    return static_cast<std::uint8_t>(filter.GetRamp() ? filter.GetStoredIndex()
                                                      : filter.GetFreqIndex());
}
} // namespace

Frame CAudio_OutData::BuildNameFrame() {
    return LiveEditFrame(m_byUnit, m_nChannel, m_byBlockName, kNameLength)
        .Text(m_szName)
        .Finish(m_nFrameLen, m_byChecksum);
}

Frame CAudio_OutData::BuildSettingsFrame() {
    return LiveEditFrame(m_byUnit, m_nChannel, m_byBlockSettings, kBlockLength)
        .Byte(m_byOn)
        .Byte(m_byGain)
        .Byte(m_byPolarity)
        .Byte(m_byRoute)
        .Word(static_cast<std::uint16_t>(m_nDelay))
        .Finish(m_nFrameLen, m_byChecksum);
}

Frame CAudio_OutData::BuildLimiterFrame() {
    // Three limiter bytes, then three zero bytes, make the same six bytes that the settings and
    // crossover blocks carry.
    return LiveEditFrame(m_byUnit, m_nChannel, m_byBlockLimiter, kBlockLength)
        .Byte(m_byLimThreshold)
        .Byte(m_byLimAttack)
        .Byte(m_byLimRelease)
        .Zeros(3)
        .Finish(m_nFrameLen, m_byChecksum);
}

Frame CAudio_OutData::BuildCrossoverFrame() {
    const CFilter& hp = GetHighPass();
    const CFilter& lp = GetLowPass();
    // Both filters travel in one block, numbered by the high-pass filter's band number, which
    // CEQ::CreateBands sets to kCrossoverBlock. The high-pass fields come first.
    return LiveEditFrame(m_byUnit, m_nChannel, static_cast<std::uint8_t>(hp.GetBandNo()),
                         kBlockLength)
        .Byte(CrossoverFreqByte(hp))
        .Byte(static_cast<std::uint8_t>(hp.GetFamily()))
        .Byte(static_cast<std::uint8_t>(hp.GetSlope()))
        .Byte(CrossoverFreqByte(lp))
        .Byte(static_cast<std::uint8_t>(lp.GetFamily()))
        .Byte(static_cast<std::uint8_t>(lp.GetSlope()))
        .Finish(m_nFrameLen, m_byChecksum);
}

// The block number is the band's own band number, not its index. For example, output band 0 is
// block 4.
Frame CAudio_OutData::BuildBandFrame(int band) {
    CFrameBuilder b =
        LiveEditFrame(m_byUnit, m_nChannel, static_cast<std::uint8_t>(m_EQ.GetAt(band).GetBandNo()),
                      kBlockLength);
    AddBandRecord(b, m_EQ.GetAt(band));
    return b.Finish(m_nFrameLen, m_byChecksum);
}
