#pragma once

#include "measure/FrequencyCurve.h"
#include "model/ValueScales.h"

#include <array>

// What the corrected response should look like. Only its shape matters: the measurement's level
// is normalised to it over the fit range.
struct TargetShape {
    enum class Kind { Flat, Tilt, Points };
    Kind kind = Kind::Flat;
    double tiltDbPerDecade = 0.0; // Tilt: the slope, level 0 dB at kTiltPivotHz
    FrequencyCurve points;        // Points: read from a target file

    static constexpr double kTiltPivotHz = 1000.0;
};

namespace target {

// The target at every table frequency; a points target is held at its end values beyond its
// span.
std::array<double, kFreqPoints> OnGrid(const TargetShape& wanted);

} // namespace target
