#pragma once

#include "app/ControlIds.h"
#include "model/ColorRef.h"

#include <array>

// Values the window's handlers share.
inline constexpr int kBandFieldsEnd = ctl::kBandFieldBase + 6 * ctl::kBandFieldStride; // 1071
inline constexpr int kShownOutputs = 4;   // the fixed configuration shows outputs 1 to 4
inline constexpr int kGainPositions = 240; // fader position = 240 - gain position
inline constexpr int kFreqOffLow = 0;      // a band's frequency at either end means "off"
inline constexpr int kFreqOffHigh = 240;
inline constexpr ColorRef kBypassLit = 0x0000FF;
inline constexpr ColorRef kBypassUnlit = 0x000000;
// Input k is bit k of an output's route.
inline constexpr std::array<int, 4> kRouteButtons{ctl::kRouteInA, ctl::kRouteInB, ctl::kRouteInC,
                                                  ctl::kRouteInD};
