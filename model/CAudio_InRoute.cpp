#include "model/CAudio_InRoute.h"

#include <algorithm>
#include <cassert>

namespace {

// Curve colours of inputs A..D.
constexpr std::array<ColorRef, CAudio_InRoute::kCount> kInputColors = {0x0000FF, 0x00FF00, 0xFFFF00,
                                                                       0x00FFFF};

} // namespace

CAudio_InRoute::CAudio_InRoute() {
    for (int i = 0; i < kCount; ++i) {
        m_aChannels[i].SetColor(kInputColors[i]);
        m_aChannels[i].SetChannel(static_cast<std::uint8_t>(i));
    }
}

CAudio_InData& CAudio_InRoute::GetAt(int i) {
    assert(i >= 0 && i < kCount);
    return m_aChannels[std::clamp(i, 0, kCount - 1)];
}

const CAudio_InData& CAudio_InRoute::GetAt(int i) const {
    assert(i >= 0 && i < kCount);
    return m_aChannels[std::clamp(i, 0, kCount - 1)];
}

void CAudio_InRoute::CopyFrom(const CAudio_InRoute& src) {
    for (int i = 0; i < kCount; ++i)
        m_aChannels[i].CopyFrom(src.m_aChannels[i]);
}

void CAudio_InRoute::Serialize(CArchive& ar) {
    for (auto& channel : m_aChannels)
        channel.Serialize(ar);
}
