/*
 * Turns one filter band into its wire form. A bypassed band is sent with the 0 dB gain code, while
 * its own stored gain code stays unchanged.
 */
#include "model/BandCodes.h"

#include "model/CFilter.h"
#include "model/ValueScales.h"

#include <cstdint>

int SentGainCode(const CFilter& band) {
    return band.GetBypass() ? kGainCodeZeroDb : band.GetGainCode();
}

void AddBandRecord(CFrameBuilder& builder, const CFilter& band) {
    // The gain code goes out as a 16-bit word, so the record is six bytes. The other four codes
    // are each cut to their low byte.
    builder.Word(static_cast<std::uint16_t>(SentGainCode(band)))
        .Byte(static_cast<std::uint8_t>(band.GetFreqIndex()))
        .Byte(static_cast<std::uint8_t>(band.GetQCode()))
        .Byte(static_cast<std::uint8_t>(band.GetSlope()))
        .Byte(static_cast<std::uint8_t>(band.GetType()));
}
