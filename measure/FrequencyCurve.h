#pragma once

#include <vector>

// A magnitude curve as a measurement program or a target file gives it: frequencies strictly
// rising, a level in dB for each, and a phase in degrees when the source had one.
struct FrequencyCurve {
    std::vector<double> freq;
    std::vector<double> db;
    std::vector<double> phase; // empty, or one per frequency

    bool HasPhase() const { return !phase.empty(); }
    std::size_t Size() const { return freq.size(); }
};

namespace curve {

// Level at f, linear in dB over log frequency between the two neighbouring points; held at the
// end values outside the curve's span. The curve must hold at least one point.
double InterpolateDb(const FrequencyCurve& c, double f);

} // namespace curve
