#include "model/CAudio_OutRoute.h"

#include <algorithm>
#include <cassert>

namespace {

// Curve colours of outputs 1..8.
constexpr std::array<ColorRef, CAudio_OutRoute::kCount> kOutputColors = {
    0x0000FF, 0x00C000, 0xC08080, 0xFF40FF, 0xC0C000, 0x00A8C0, 0x0080FF, 0xFF0000};
// Outputs follow the four inputs in the device's channel numbering.
constexpr int kFirstOutputChannel = 4;

} // namespace

CAudio_OutRoute::CAudio_OutRoute() {
    for (int i = 0; i < kCount; ++i) {
        m_aChannels[i].SetColor(kOutputColors[i]);
        m_aChannels[i].SetChannel(static_cast<std::uint8_t>(i + kFirstOutputChannel));
    }
}

CAudio_OutData& CAudio_OutRoute::GetAt(int i) {
    assert(i >= 0 && i < kCount);
    return m_aChannels[std::clamp(i, 0, kCount - 1)];
}

const CAudio_OutData& CAudio_OutRoute::GetAt(int i) const {
    assert(i >= 0 && i < kCount);
    return m_aChannels[std::clamp(i, 0, kCount - 1)];
}

void CAudio_OutRoute::CopyFrom(const CAudio_OutRoute& src) {
    for (int i = 0; i < kCount; ++i)
        m_aChannels[i].CopyFrom(src.m_aChannels[i]);
}

void CAudio_OutRoute::Serialize(CArchive& ar) {
    for (auto& channel : m_aChannels)
        channel.Serialize(ar);
}
