#pragma once

#include "model/FrameBuilder.h"

class CFilter;

// The gain code a band is sent with: the 0 dB code while the band is bypassed.
int SentGainCode(const CFilter& band);
// A band's six bytes inside a channel record: gain code, frequency code, Q code, slope, type.
void AddBandRecord(CFrameBuilder& builder, const CFilter& band);
