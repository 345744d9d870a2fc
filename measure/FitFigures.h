#pragma once

#include "measure/GridCurve.h"

#include <array>

// How far a response lies from its target over a range, with the response's level normalised to
// the target (the mean difference removed): the output's gain sets the level, the equaliser the
// shape.
struct FitFigures {
    double rmsDb = 0.0;
    double withinShare = 0.0; // share of points within +-kWithinDb, 0..1
    double worstDb = 0.0;     // the largest deviation, with its sign
    int points = 0;

    static constexpr double kWithinDb = 1.0;
};

namespace figures {

// Mean of (response - target) over the valid points in range; 0 when there are none.
double LevelOffset(const GridCurve& response, const std::array<double, kFreqPoints>& target,
                   const GridRange& range);
FitFigures Compute(const GridCurve& response, const std::array<double, kFreqPoints>& target,
                   const GridRange& range);

} // namespace figures
