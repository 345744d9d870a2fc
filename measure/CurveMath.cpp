/*
 * Averages and smooths magnitude curves in the power domain: each dB value becomes a power, the
 * powers are averaged, and the mean goes back to dB. PowerAverage samples every curve, through
 * InterpolateDb, at the first curve's frequencies inside the span that all curves cover.
 * SmoothFractionalOctave averages each point with the points inside its window, using prefix sums.
 * Both take freq to be ascending: front() is read as the lowest frequency and back() as the
 * highest.
 */
#include "measure/CurveMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace curve {

namespace {

double DbToPower(double db) { return std::pow(10.0, db / 10.0); }
double PowerToDb(double p) { return 10.0 * std::log10(p); }

} // namespace

bool PowerAverage(std::span<const FrequencyCurve> curves, FrequencyCurve& out, std::string& error) {
    if (curves.empty()) {
        error = "no measurement to average";
        return false;
    }
    // The shared span is the intersection of the curves: 20..20000 Hz and 30..16000 Hz give
    // 30..16000 Hz.
    double lo = curves.front().freq.front();
    double hi = curves.front().freq.back();
    for (const FrequencyCurve& c : curves) {
        lo = std::max(lo, c.freq.front());
        hi = std::min(hi, c.freq.back());
    }
    FrequencyCurve avg;
    const FrequencyCurve& first = curves.front();
    for (std::size_t i = 0; i < first.Size(); ++i) {
        const double f = first.freq[i];
        if (f < lo || f > hi)
            continue;
        double power = 0.0;
        for (const FrequencyCurve& c : curves)
            power += DbToPower(InterpolateDb(c, f));
        avg.freq.push_back(f);
        // Averaging 0 dB and -10 dB gives powers 1 and 0.1, a mean of 0.55, and about -2.6 dB, not
        // the -5 dB a plain dB mean would give.
        avg.db.push_back(PowerToDb(power / static_cast<double>(curves.size())));
    }
    if (avg.freq.size() < 2) {
        error = "the measurements share no frequency span";
        return false;
    }
    out = std::move(avg);
    return true;
}

bool IsSmoothingFraction(int fraction) {
    constexpr std::array<int, 4> kFractions{3, 6, 12, 24};
    return std::find(kFractions.begin(), kFractions.end(), fraction) != kFractions.end();
}

FrequencyCurve SmoothFractionalOctave(const FrequencyCurve& c, int fraction) {
    // Half the window as a ratio: fraction 3 gives 2^(1/6), about 1.122, so the window runs from
    // f/1.122 to f·1.122, one third of an octave.
    const double half = std::pow(2.0, 0.5 / fraction);
    // A point on a window's edge (a measurement on a fractional-octave grid) counts on both
    // sides, whatever the rounding of the frequencies.
    constexpr double kEdge = 1e-9;
    const std::size_t n = c.Size();
    // Running sums of power: each window is a difference of two prefix sums.
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + DbToPower(c.db[i]);
    FrequencyCurve out = c;
    std::size_t lo = 0;
    std::size_t hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = c.freq[i];
        // The frequencies rise with i, so lo and hi only ever move forward and the whole pass is
        // linear. Point i always lies in [lo, hi), so hi - lo is at least 1.
        while (c.freq[lo] < f / half * (1.0 - kEdge))
            ++lo;
        while (hi < n && c.freq[hi] <= f * half * (1.0 + kEdge))
            ++hi;
        out.db[i] = PowerToDb((prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo));
    }
    return out;
}

} // namespace curve
