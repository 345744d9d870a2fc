/*
 * Finds the frequency where one input's level through a lower output falls to its level through an
 * upper output, and measures how the two outputs sum around it. FindCrossover scans between the
 * corners for a sign change of the level difference, then bisects. The constructor evaluates both
 * outputs over the octave either side and a straight reference line. Figures needs curves with one
 * value per point of that window.
 */
#include "response/JunctionWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the crossing of the two outputs is looked for, relative to their corners.
constexpr double kSearchSpan = 8.0;
constexpr double kLowestHz = 1.0;
// Safely below half the processor's sample rate, where every design ends.
constexpr double kHighestHz = 45000.0;
constexpr int kScanPerOctave = 12;
constexpr int kBisections = 60;

// Every probe builds a one-point grid and evaluates the paths afresh at just that frequency.
Complex TransferAt(const SystemPaths& paths, int input, int output, double hz) {
    ComplexCurve h;
    OutputTransfer(FrequencyGrid({hz}), paths, input, output, h);
    return h[0];
}

// Lower output louder by this many dB.
double Lead(const SystemPaths& paths, int input, int lower, int upper, double hz) {
    return LevelDb(TransferAt(paths, input, lower, hz)) -
           LevelDb(TransferAt(paths, input, upper, hz));
}

double CornerHz(const CrossoverCorner& corner, double otherwise) {
    return corner.on && corner.hz > 0.0 ? corner.hz : otherwise;
}

double FindCrossover(const SystemPaths& paths, int input, int lower, int upper) {
    // An off or zero corner falls back: the low-pass to 1000 Hz, the high-pass to the low-pass
    // value.
    const double lp = CornerHz(paths.settings[lower].lowPass, 1000.0);
    const double hp = CornerHz(paths.settings[upper].highPass, lp);
    const double middle = std::sqrt(lp * hp);
    const double lo = std::max(kLowestHz, std::min(lp, hp) / kSearchSpan);
    const double hi = std::min(kHighestHz, std::max(lp, hp) * kSearchSpan);
    // Example: corners 500 and 2000 Hz search 62.5 to 16000 Hz, 8 octaves, so 96 steps of 1/12
    // octave; at least one step is kept.
    const int steps = std::max(1, static_cast<int>(std::log2(hi / lo) * kScanPerOctave));
    const FrequencyGrid scan = FrequencyGrid::LogSpaced(lo, hi, steps + 1);
    double a = 0.0;
    double b = 0.0;
    bool found = false;
    double previous = Lead(paths, input, lower, upper, scan.Freq(0));
    for (int i = 1; i <= steps && !found; ++i) {
        const double lead = Lead(paths, input, lower, upper, scan.Freq(i));
        // Only a change from lower louder to not louder counts, and the first one ends the scan;
        // with none, the corners' geometric mean is returned.
        if (previous > 0.0 && lead <= 0.0) {
            a = scan.Freq(i - 1);
            b = scan.Freq(i);
            found = true;
        }
        previous = lead;
    }
    if (!found)
        return middle;
    // The lower output stays louder at a and not at b, and 60 halvings go past a double's
    // resolution.
    for (int i = 0; i < kBisections; ++i) {
        const double m = std::sqrt(a * b);
        (Lead(paths, input, lower, upper, m) > 0.0 ? a : b) = m;
    }
    return std::sqrt(a * b);
}

} // namespace

JunctionWindow::JunctionWindow(const SystemPaths& paths, int input, int lower, int upper)
    : m_dCrossoverHz(FindCrossover(paths, input, lower, upper)),
      m_grid(FrequencyGrid::LogSpaced(m_dCrossoverHz / 2.0, m_dCrossoverHz * 2.0,
                                      2 * kPointsPerOctave + 1)) {
    OutputTransfer(m_grid, paths, input, lower, m_lower);
    OutputTransfer(m_grid, paths, input, upper, m_upper);
    // The in-phase level at both ends, joined by a straight line on the log frequency axis.
    const int last = m_grid.Size() - 1;
    // Magnitudes are added, giving the level the outputs would reach if in phase.
    const double start = LevelDb(std::abs(m_lower[0]) + std::abs(m_upper[0]));
    const double end = LevelDb(std::abs(m_lower[last]) + std::abs(m_upper[last]));
    m_reference.resize(m_grid.Size());
    for (int i = 0; i <= last; ++i)
        m_reference[i] = start + (end - start) * i / last;
}

JunctionFigures JunctionWindow::Figures(const ComplexCurve& lower,
                                        const ComplexCurve& upper) const {
    JunctionFigures f;
    f.crossoverHz = m_dCrossoverHz;
    // An odd point count on a log-symmetric window puts the middle index on the crossover itself.
    const int centre = m_grid.Size() / 2;
    // Example: both at -6.02 dB and in phase sum to 0 dB, giving +6.02; at 90 degrees apart about
    // +3.
    f.sumDb = LevelDb(lower[centre] + upper[centre]) -
              (LevelDb(lower[centre]) + LevelDb(upper[centre])) / 2.0;
    f.dipDb = 0.0;
    f.bumpDb = 0.0;
    f.dipHz = m_grid.Freq(0);
    f.bumpHz = m_grid.Freq(0);
    // The first point sets both extremes, so a window wholly above or below the reference still
    // reports its true dip and bump.
    bool first = true;
    for (int i = 0; i < m_grid.Size(); ++i) {
        const double deviation = LevelDb(lower[i] + upper[i]) - m_reference[i];
        if (first || deviation < f.dipDb) {
            f.dipDb = deviation;
            f.dipHz = m_grid.Freq(i);
        }
        if (first || deviation > f.bumpDb) {
            f.bumpDb = deviation;
            f.bumpHz = m_grid.Freq(i);
        }
        first = false;
    }
    f.deviationDb = std::max(-f.dipDb, f.bumpDb);
    return f;
}
