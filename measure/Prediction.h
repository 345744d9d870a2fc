#pragma once

#include "measure/GridCurve.h"
#include "model/CAudio_OutData.h"

#include <array>

namespace predict {

using BandMask = std::array<bool, CAudio_OutData::kBandCount>;

// What the output's present settings add at each table frequency, in dB: its equaliser bands
// (except those in skip), its enabled crossover filters and its gain, each computed by the
// model's own filter code.
std::array<double, kFreqPoints> OutputSettingsDb(const CAudio_OutData& out, const BandMask& skip = {});

// The measurement as it will sound through the output's present settings.
GridCurve Predict(const GridCurve& measured, const CAudio_OutData& out);

// The fit's default range: where the output's crossover is no more than 1 dB down, so that a
// fit never works against the crossover's own slopes; 20 Hz..20 kHz without a crossover.
GridRange DefaultRange(const CAudio_OutData& out);

} // namespace predict
