/*
 * Declares the input row: four CAudio_InData channels, copied and archived in index order through
 * the shared channel template.
 */
#pragma once

#include "model/CAudio_Channels.h"
#include "model/CAudio_InData.h"
#include "model/CSerializable.h"

// The four inputs A..D, channel numbers 0..3.
class CAudio_InRoute : public CSerializable, public CAudio_Channels<CAudio_InData, 4> {
public:
    CAudio_InRoute();

    void CopyFrom(const CAudio_InRoute& src) { CopyChannels(src); }
    void Serialize(CArchive& ar) override { SerializeChannels(ar); }
};
