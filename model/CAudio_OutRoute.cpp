#include "model/CAudio_OutRoute.h"
#include "model/ChannelNumbers.h"

namespace {

// Curve colours of outputs 1..8.
constexpr std::array<ColorRef, CAudio_OutRoute::kCount> kOutputColors = {
    0x0000FF, 0x00C000, 0xC08080, 0xFF40FF, 0xC0C000, 0x00A8C0, 0x0080FF, 0xFF0000};
// Outputs follow the four inputs in the device's channel numbering.

} // namespace

CAudio_OutRoute::CAudio_OutRoute() : CAudio_Channels(kOutputColors, kFirstOutputChannel) {}
