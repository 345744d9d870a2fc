#pragma once

#include "model/CAudio_OutData.h"
#include "model/CSerializable.h"

#include <array>

// The eight outputs 1..8, channel numbers 4..11.
class CAudio_OutRoute : public CSerializable {
public:
    static constexpr int kCount = 8;

    CAudio_OutRoute();

    int GetCount() const { return kCount; }
    // Index 0..7; another index is a programming error.
    CAudio_OutData& GetAt(int i);
    const CAudio_OutData& GetAt(int i) const;

    void CopyFrom(const CAudio_OutRoute& src);
    void Serialize(CArchive& ar) override;

private:
    std::array<CAudio_OutData, kCount> m_aChannels;
};
