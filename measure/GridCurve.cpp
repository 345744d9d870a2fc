/*
 * Maps curves and Hz limits onto the processor's frequency table. Resample marks each table point
 * inside the source's span as valid, RangeFromHz picks the table indices between two frequencies,
 * and CountValid counts the usable points in a range.
 */
#include "measure/GridCurve.h"

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// The fit and the graph stop at the edges of hearing.
constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 20000.0;

} // namespace

GridCurve Resample(const FrequencyCurve& c) {
    GridCurve g;
    for (int i = 0; i < kFreqPoints; ++i) {
        const double f = FreqTable(i);
        // Points outside the source's span are flagged invalid and set to 0 dB rather than
        // extrapolated.
        g.valid[i] = f >= c.freq.front() && f <= c.freq.back();
        g.db[i] = g.valid[i] ? curve::InterpolateDb(c, f) : 0.0;
    }
    return g;
}

bool RangeFromHz(double lo, double hi, GridRange& range) {
    // The negated comparison also refuses NaN; infinities are refused separately.
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return false;
    lo = std::max(lo, kLowestHz);
    hi = std::min(hi, kHighestHz);
    int first = -1;
    int last = -1;
    for (int i = 0; i < kFreqPoints; ++i) {
        const double f = FreqTable(i);
        if (f < lo || f > hi)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    // A range must hold at least two table points; a single one is refused.
    if (first < 0 || first == last)
        return false;
    range = {first, last};
    return true;
}

int CountValid(const GridCurve& c, const GridRange& range) {
    int n = 0;
    for (int i = range.first; i <= range.last; ++i)
        n += c.valid[i] ? 1 : 0;
    return n;
}

} // namespace grid
