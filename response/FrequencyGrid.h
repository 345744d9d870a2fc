#pragma once

#include <complex>
#include <span>
#include <vector>

using Complex = std::complex<double>;
// One complex value per frequency of a grid.
using ComplexCurve = std::vector<Complex>;

// Frequencies with what evaluating a section or a delay at them needs, worked out once.
class FrequencyGrid {
public:
    // Ascending frequencies in Hz.
    explicit FrequencyGrid(std::vector<double> freqs);
    // count points, evenly spaced on a log scale from lo to hi, both included.
    static FrequencyGrid LogSpaced(double lo, double hi, int count);
    // The system view's grid: 20 Hz to 20 kHz in steps of about 1/48 octave.
    static const FrequencyGrid& Fine();

    int Size() const { return static_cast<int>(m_freqs.size()); }
    double Freq(int i) const { return m_freqs[i]; }
    std::span<const double> Freqs() const { return m_freqs; }
    // cos w and sin w of the grid angle at every point.
    std::span<const double> Cos() const { return m_cos; }
    std::span<const double> Sin() const { return m_sin; }
    // Phase turned by one millisecond of delay at point i, radians.
    double RadiansPerMs(int i) const { return m_radPerMs[i]; }

private:
    std::vector<double> m_freqs;
    std::vector<double> m_cos;
    std::vector<double> m_sin;
    std::vector<double> m_radPerMs;
};

// Points of the fine grid: 1/48 octave over the three decades of the plot.
constexpr int kFineGridPoints = 480;
