#pragma once

#include "response/FrequencyGrid.h"
#include "response/Junctions.h"
#include "response/SystemPaths.h"

#include <vector>

// The two outputs of a junction evaluated from one octave below to one octave above their
// crossover point, with the reference line the figures are taken against.
class JunctionWindow {
public:
    // Points per octave of the window.
    static constexpr int kPointsPerOctave = 48;

    JunctionWindow(const SystemPaths& paths, int input, int lower, int upper);

    const FrequencyGrid& Grid() const { return m_grid; }
    const ComplexCurve& Lower() const { return m_lower; }
    const ComplexCurve& Upper() const { return m_upper; }
    double CrossoverHz() const { return m_dCrossoverHz; }

    // Figures of the sum of the two outputs given as curves on this window's grid (the
    // present ones, or the same turned by a polarity and delay).
    JunctionFigures Figures(const ComplexCurve& lower, const ComplexCurve& upper) const;

private:
    double m_dCrossoverHz = 0.0;
    FrequencyGrid m_grid;
    ComplexCurve m_lower;
    ComplexCurve m_upper;
    std::vector<double> m_reference;
};
