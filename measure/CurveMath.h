#pragma once

#include "measure/FrequencyCurve.h"

#include <span>
#include <string>

namespace curve {

// Power average of the magnitudes of several measurements of one output, on the first one's
// frequencies where every curve has data; phase is dropped. False (error says why) when there is
// no curve or the curves share no frequency span.
bool PowerAverage(std::span<const FrequencyCurve> curves, FrequencyCurve& out, std::string& error);

// The fractions of an octave a curve can be smoothed over.
bool IsSmoothingFraction(int fraction);
// Power average over a window 1/fraction octave wide centred on each point (magnitude only; the
// phase stays as measured). fraction must satisfy IsSmoothingFraction.
FrequencyCurve SmoothFractionalOctave(const FrequencyCurve& c, int fraction);

} // namespace curve
