#pragma once

#include "model/CAudio_InData.h"
#include "model/CSerializable.h"

#include <array>

// The four inputs A..D, channel numbers 0..3.
class CAudio_InRoute : public CSerializable {
public:
    static constexpr int kCount = 4;

    CAudio_InRoute();

    int GetCount() const { return kCount; }
    // Index 0..3; another index is a programming error.
    CAudio_InData& GetAt(int i);
    const CAudio_InData& GetAt(int i) const;

    void CopyFrom(const CAudio_InRoute& src);
    void Serialize(CArchive& ar) override;

private:
    std::array<CAudio_InData, kCount> m_aChannels;
};
