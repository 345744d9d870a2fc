#pragma once

#include "measure/FitFigures.h"
#include "measure/GridCurve.h"
#include "model/CAudio_OutData.h"
#include "model/CFilter.h"

#include <array>
#include <string>
#include <vector>

// Fits an output's free equaliser bands so that the predicted response follows a target over a
// range. Continuous stages (NLopt) place each band and refine them together; the result is then
// searched for directly on the processor's own steps: table frequency, 0.1 dB gain, Q position.
struct FitOptions {
    int bands = CAudio_OutData::kBandCount; // most bands to set
    bool replaceBands = false;              // refit bands already in use too
    double maxBoostDb = 6.0;
    double maxCutDb = 20.0;
    int minQIndex = 0;
    int maxQIndex = kQIndexMax;
    // false: the continuous values merely rounded to the steps, for comparison
    bool searchGrid = true;
};

// One band as the processor holds it.
struct FitBand {
    int slot = 0;
    int type = kFilterPeak;
    int freqIndex = 0;
    int gainIndex = kGainCodeZeroDb;
    int qIndex = 0;
    int slope = 0;
};

struct FitResult {
    bool ok = false;
    std::string error;
    GridRange range;
    std::vector<FitBand> bands;    // the bands set, by slot
    std::vector<int> clearedSlots; // bands in use that a replacing fit left flat
    FitFigures before;             // the output's present settings
    FitFigures after;              // with the bands set
};

namespace eqfit {

// The fewest measured points in range a fit works with.
constexpr int kMinPoints = 8;

// A band that shapes nothing: bypassed, at an off position or at 0 dB.
bool IsFree(const CFilter& band);
// Nothing in out is changed; Apply does that.
FitResult Fit(const GridCurve& measured, const std::array<double, kFreqPoints>& target,
              const GridRange& range, const CAudio_OutData& out, const FitOptions& options);
// Sets the fitted bands, and flattens the cleared ones, through the model's setters.
void Apply(const FitResult& fit, CAudio_OutData& out);

} // namespace eqfit
