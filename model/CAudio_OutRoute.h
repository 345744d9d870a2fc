/*
 * Holds the eight outputs in CAudio_Channels, which does the copying and archiving that these two
 * overrides pass on to.
 */
#pragma once

#include "model/CAudio_Channels.h"
#include "model/CAudio_OutData.h"
#include "model/CSerializable.h"

// The eight outputs 1..8, channel numbers 4..11.
class CAudio_OutRoute : public CSerializable, public CAudio_Channels<CAudio_OutData, 8> {
public:
    CAudio_OutRoute();

    void CopyFrom(const CAudio_OutRoute& src) { CopyChannels(src); }
    void Serialize(CArchive& ar) override { SerializeChannels(ar); }
};
