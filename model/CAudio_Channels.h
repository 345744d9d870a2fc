#pragma once

#include "model/ColorRef.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

class CArchive;

// A fixed row of channels of one kind, each with its curve colour and device channel number.
template <class Channel, int Count> class CAudio_Channels {
public:
    static constexpr int kCount = Count;

    int GetCount() const { return kCount; }
    // Index 0..Count-1; another index is a programming error.
    Channel& GetAt(int i) {
        assert(i >= 0 && i < kCount);
        return m_aChannels[std::clamp(i, 0, kCount - 1)];
    }
    const Channel& GetAt(int i) const {
        assert(i >= 0 && i < kCount);
        return m_aChannels[std::clamp(i, 0, kCount - 1)];
    }

protected:
    CAudio_Channels(const std::array<ColorRef, Count>& colors, int firstChannel) {
        for (int i = 0; i < kCount; ++i) {
            m_aChannels[i].SetColor(colors[i]);
            m_aChannels[i].SetChannel(static_cast<std::uint8_t>(firstChannel + i));
        }
    }

    void CopyChannels(const CAudio_Channels& src) {
        for (int i = 0; i < kCount; ++i)
            m_aChannels[i].CopyFrom(src.m_aChannels[i]);
    }

    void SerializeChannels(CArchive& ar) {
        for (auto& channel : m_aChannels)
            channel.Serialize(ar);
    }

private:
    std::array<Channel, Count> m_aChannels;
};
