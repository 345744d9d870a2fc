/*
 * Test helper that sets names, delays, gains, limiter threshold, low-pass frequency and band gains
 * on every input and output of a CAudio_Data to values that depend on the index.
 */
#pragma once

#include "model/CAudio_Data.h"

#include <cstdint>
#include <string>

namespace testsupport {

// Every block of every channel made different from a default program's.
inline void ChangeEveryBlock(CAudio_Data& d) {
    for (int i = 0; i < d.GetInCount(); ++i) {
        d.GetIn(i).SetName("In" + std::to_string(i));
        // Example: input 2 gets the name "In2", delay 32 and band gains 210 to 215.
        d.GetIn(i).SetDelay(30 + i);
        for (int b = 0; b < 6; ++b)
            d.GetIn(i).GetBand(b).SetGainIndex(210 + b);
    }
    for (int o = 0; o < d.GetOutCount(); ++o) {
        CAudio_OutData& out = d.GetOut(o);
        out.SetName("Out" + std::to_string(o));
        out.SetGain(static_cast<std::uint8_t>(100 + o));
        out.SetLimThreshold(20);
        out.GetLowPass().SetFreqIndex(200);
        for (int b = 0; b < 6; ++b)
            out.GetBand(b).SetGainIndex(190 - b);
    }
}

} // namespace testsupport
