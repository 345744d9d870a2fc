#pragma once

#include "measure/FrequencyCurve.h"
#include "model/ValueScales.h"

#include <array>

// A curve on the processor's frequency table, the grid every filter response is computed on.
// Points the source does not cover are not valid and take part in nothing.
struct GridCurve {
    std::array<double, kFreqPoints> db{};
    std::array<bool, kFreqPoints> valid{};
};

// Grid indices first..last, both included.
struct GridRange {
    int first = 0;
    int last = kFreqPoints - 1;
    double LowHz() const { return FreqTable(first); }
    double HighHz() const { return FreqTable(last); }
};

namespace grid {

// The curve at every table frequency inside its own span (no extrapolation).
GridCurve Resample(const FrequencyCurve& c);
// Every table frequency from lo to hi Hz, limited to 20 Hz..20 kHz; false when none lies there.
bool RangeFromHz(double lo, double hi, GridRange& range);
// Valid points inside range.
int CountValid(const GridCurve& c, const GridRange& range);

} // namespace grid
