/*
 * Scores a response against a target over a grid range, judging shape only. LevelOffset takes the
 * mean difference over the valid points, and Compute subtracts it before it gathers the RMS, the
 * share within kWithinDb and the signed worst deviation.
 */
#include "measure/FitFigures.h"

#include <cmath>

namespace figures {

double LevelOffset(const GridCurve& response, const std::array<double, kFreqPoints>& target,
                   const GridRange& range) {
    double sum = 0.0;
    int n = 0;
    for (int i = range.first; i <= range.last; ++i) {
        if (!response.valid[i])
            continue;
        sum += response.db[i] - target[i];
        ++n;
    }
    return n > 0 ? sum / n : 0.0;
}

FitFigures Compute(const GridCurve& response, const std::array<double, kFreqPoints>& target,
                   const GridRange& range) {
    const double offset = LevelOffset(response, target, range);
    FitFigures f;
    double squares = 0.0;
    int within = 0;
    for (int i = range.first; i <= range.last; ++i) {
        if (!response.valid[i])
            continue;
        // Example: response 3 dB, target 1 dB and offset 1.5 give d = 0.5, which counts as within
        // 1 dB.
        const double d = response.db[i] - target[i] - offset;
        squares += d * d;
        within += std::fabs(d) <= FitFigures::kWithinDb ? 1 : 0;
        // The strict comparison keeps the earlier point on a tie; worstDb starts at 0, so the
        // first nonzero deviation replaces it.
        if (std::fabs(d) > std::fabs(f.worstDb))
            f.worstDb = d;
        ++f.points;
    }
    // With no valid points every figure stays 0 and nothing is divided by zero.
    if (f.points > 0) {
        f.rmsDb = std::sqrt(squares / f.points);
        f.withinShare = static_cast<double>(within) / f.points;
    }
    return f;
}

} // namespace figures
