#pragma once

#include "response/SystemPaths.h"

#include <vector>

// What a junction's sum does around its crossover point. Levels in dB. Dip and bump are taken
// against the line that joins, on a log frequency scale, the level the two outputs would
// reach in phase (|lower| + |upper|) at the two ends of the window, one octave either side of
// the crossover point: a Linkwitz-Riley pair in phase lies on that line, a cancellation dips
// below it, a Butterworth pair in phase rises above it.
struct JunctionFigures {
    // Where the two outputs are equally loud (the geometric mean of the corners if they never
    // are), and the sum there relative to the mean of the two outputs' levels there.
    double crossoverHz = 0.0;
    double sumDb = 0.0;
    double dipDb = 0.0;
    double dipHz = 0.0;
    double bumpDb = 0.0;
    double bumpHz = 0.0;
    // The larger of -dip and bump: what the suggestion makes smallest.
    double deviationDb = 0.0;
};

// A change of one output's polarity and delay. Settings within 0.05 dB of the flattest count as
// flat: the smallest such change is suggested, and output -1 means the present setting is one
// of them (inverted, delayPosition and delayMs then describe the upper output as it is).
struct JunctionSuggestion {
    int output = -1;
    bool inverted = false;
    int delayPosition = 0;
    double delayMs = 0.0;
    JunctionFigures reached;
};

struct Junction {
    int lower = 0; // output whose low-pass meets
    int upper = 0; // the output whose high-pass
    CrossoverCorner lowPass;
    CrossoverCorner highPass;
    JunctionFigures now;
    JunctionSuggestion suggestion;
};

namespace junctions {

// The search for the suggestion reaches this far from an output's present delay, ms.
constexpr double kSearchMs = 5.0;

// Pairs of outputs fed from `input` where the lower one's low-pass and the upper one's
// high-pass are both on. Each high-pass meets the low-pass nearest to it of an output whose
// own high-pass (if any) lies lower, so a three-way system has two junctions, not three.
// Ordered by the high-pass corner.
std::vector<Junction> Find(const SystemPaths& paths, int input);

// The figures of the junction between two outputs, at their present settings.
JunctionFigures Measure(const SystemPaths& paths, int input, int lower, int upper);

// The polarity and delay of one of the two outputs (delay on the processor's grid, within
// kSearchMs of its present value) that make the junction's sum flattest.
JunctionSuggestion Suggest(const SystemPaths& paths, int input, int lower, int upper);

// Find, with every junction measured and a suggestion for each.
std::vector<Junction> Analyse(const SystemPaths& paths, int input);

} // namespace junctions
