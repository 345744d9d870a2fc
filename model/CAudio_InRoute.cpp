/*
 * Sets up the four inputs with their curve colours and with device channel numbers counting up
 * from 0.
 */
#include "model/CAudio_InRoute.h"

namespace {

// Curve colours of inputs A..D.
constexpr std::array<ColorRef, CAudio_InRoute::kCount> kInputColors = {0x0000FF, 0x00FF00, 0xFFFF00,
                                                                       0x00FFFF};
constexpr int kFirstInputChannel = 0;

} // namespace

CAudio_InRoute::CAudio_InRoute() : CAudio_Channels(kInputColors, kFirstInputChannel) {}
