/*
 * Builds grids of frequencies and works out, once per point, cos and sin of the GridAngle angle
 * and the phase turned per millisecond of delay, so that evaluating sections and delays needs no
 * trigonometry later. LogSpaced spaces points geometrically, and Fine builds the shared 480-point
 * grid on first use.
 */
#include "response/FrequencyGrid.h"

#include "response/Biquad.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kFineLowHz = 20.0;
constexpr double kFineHighHz = 20000.0;
constexpr double kMsPerSecond = 1000.0;

} // namespace

FrequencyGrid::FrequencyGrid(std::vector<double> freqs) : m_freqs(std::move(freqs)) {
    m_cos.reserve(m_freqs.size());
    m_sin.reserve(m_freqs.size());
    m_radPerMs.reserve(m_freqs.size());
    for (double f : m_freqs) {
        // The same angle the magnitude curves use, so phase and magnitude come from one w.
        const double w = GridAngle(f);
        m_cos.push_back(std::cos(w));
        m_sin.push_back(std::sin(w));
        // w is radians per sample; times 96000 samples per second over 1000 gives radians per
        // millisecond.
        m_radPerMs.push_back(w * kProcessorSampleRate / kMsPerSecond);
    }
}

FrequencyGrid FrequencyGrid::LogSpaced(double lo, double hi, int count) {
    std::vector<double> freqs;
    if (count == 1)
        freqs.push_back(lo);
    else if (count > 1) {
        freqs.reserve(count);
        // Example: 20 to 20000 Hz over 480 points gives ln(1000)/479, about 0.01442 per step, near
        // 1/48 octave; the last point is set to hi exactly. A count of zero or less gives an empty
        // grid.
        const double step = std::log(hi / lo) / (count - 1);
        for (int i = 0; i < count; ++i)
            freqs.push_back(i == count - 1 ? hi : lo * std::exp(step * i));
    }
    return FrequencyGrid(std::move(freqs));
}

const FrequencyGrid& FrequencyGrid::Fine() {
    static const FrequencyGrid grid = LogSpaced(kFineLowHz, kFineHighHz, kFineGridPoints);
    return grid;
}
