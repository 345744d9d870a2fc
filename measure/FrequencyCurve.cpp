/*
 * Reads a curve's level at any frequency, interpolating linearly in dB over log frequency.
 */
#include "measure/FrequencyCurve.h"

#include <algorithm>
#include <cmath>

namespace curve {

double InterpolateDb(const FrequencyCurve& c, double f) {
    const auto& x = c.freq;
    if (f <= x.front())
        return c.db.front();
    if (f >= x.back())
        return c.db.back();
    // upper_bound finds the first point above f, so lo and hi bracket it; f = 200 between 100 and
    // 400 gives t = 0.5.
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), f) - x.begin());
    const std::size_t lo = hi - 1;
    const double t = std::log(f / x[lo]) / std::log(x[hi] / x[lo]);
    return c.db[lo] + t * (c.db[hi] - c.db[lo]);
}

} // namespace curve
