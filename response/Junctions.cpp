/*
 * Finds the crossover junctions among the outputs one input feeds, measures each junction's summed
 * response, and searches for polarity and delay changes that flatten it. Measure and Suggest each
 * build a JunctionWindow for a pair and read figures from it. Suggest ranks candidate changes by
 * size and takes the first that comes close enough to the flattest. Analyse runs Find, then
 * Measure and Suggest for each junction, so each window is built twice.
 */
#include "response/Junctions.h"

#include "response/JunctionWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Settings whose sums differ by less than this are as flat as each other: of those, the one
// with the smallest change is suggested, and the present one if it is among them.
constexpr double kCloseEnoughDb = 0.05;
// Lets a position exactly kSearchMs from the present one pass despite rounding in the difference
// of two grid values.
constexpr double kGridSlackMs = 1e-9;

// Delay positions within kSearchMs of the present one, nearest first.
std::vector<int> PositionsNear(std::span<const double> gridMs, int present) {
    std::vector<int> positions;
    // A present position off the grid yields no positions, so Suggest offers no change of that
    // output.
    if (present < 0 || present >= static_cast<int>(gridMs.size()))
        return positions;
    const double now = gridMs[present];
    for (int p = 0; p < static_cast<int>(gridMs.size()); ++p) {
        if (std::abs(gridMs[p] - now) <= junctions::kSearchMs + kGridSlackMs)
            positions.push_back(p);
    }
    // The sort is stable, so positions at equal distance keep grid order: with positions at 0, 1
    // and 2 ms and the present one at 1 ms, the list is 1, 0, 2 ms.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return std::abs(gridMs[a] - now) < std::abs(gridMs[b] - now);
    });
    return positions;
}

} // namespace

namespace junctions {

std::vector<Junction> Find(const SystemPaths& paths, int input) {
    std::vector<Junction> found;
    for (int upper = 0; upper < kSystemOutputs; ++upper) {
        const CrossoverCorner& hp = paths.settings[upper].highPass;
        if (!paths.Feeds(input, upper) || !hp.on)
            continue;
        int best = -1;
        double bestDistance = 0.0;
        for (int lower = 0; lower < kSystemOutputs; ++lower) {
            const OutputSettings& s = paths.settings[lower];
            if (lower == upper || !paths.Feeds(input, lower) || !s.lowPass.on)
                continue;
            // Skips an output whose own high-pass is at or above this one: in a three-way system
            // the tweeter's high-pass meets the mid's low-pass, never the woofer's.
            if (s.highPass.on && s.highPass.hz >= hp.hz)
                continue;
            // Distance is taken in log frequency, so a low-pass an octave above and one an octave
            // below are equally near; the strict < below keeps the lowest output index on a tie.
            const double distance = std::abs(std::log(s.lowPass.hz / hp.hz));
            if (best < 0 || distance < bestDistance) {
                best = lower;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            found.push_back({best, upper, paths.settings[best].lowPass, hp, {}, {}});
    }
    std::stable_sort(found.begin(), found.end(), [](const Junction& a, const Junction& b) {
        return a.highPass.hz < b.highPass.hz;
    });
    return found;
}

JunctionFigures Measure(const SystemPaths& paths, int input, int lower, int upper) {
    const JunctionWindow window(paths, input, lower, upper);
    return window.Figures(window.Lower(), window.Upper());
}

JunctionSuggestion Suggest(const SystemPaths& paths, int input, int lower, int upper) {
    const JunctionWindow window(paths, input, lower, upper);
    const FrequencyGrid& grid = window.Grid();
    const int n = grid.Size();

    // Every candidate in order of the size of the change: the present setting, then each
    // output's delay nearest first, each delay in the present polarity and then inverted.
    struct Candidate {
        int output;
        bool flip;
        int position;
        JunctionFigures figures;
    };
    std::vector<Candidate> candidates;
    // The present setting comes first and is evaluated once; it is picked whenever it is within
    // kCloseEnoughDb of the flattest.
    candidates.push_back({-1, false, 0, window.Figures(window.Lower(), window.Upper())});
    ComplexCurve turned(n);
    for (const int output : {upper, lower}) {
        const bool isUpper = output == upper;
        const ComplexCurve& own = isUpper ? window.Upper() : window.Lower();
        const ComplexCurve& other = isUpper ? window.Lower() : window.Upper();
        const double presentMs = paths.outputs[output].delayMs;
        for (const int position : PositionsNear(paths.delayGridMs, paths.settings[output].delayPosition)) {
            const double shiftMs = paths.delayGridMs[position] - presentMs;
            // Each point is multiplied by a unit-magnitude factor, so only the phase changes, by
            // an angle proportional to shiftMs.
            for (int i = 0; i < n; ++i)
                turned[i] = own[i] * std::polar(1.0, -grid.RadiansPerMs(i) * shiftMs);
            for (const bool flip : {false, true}) {
                if (flip) {
                    for (Complex& h : turned)
                        h = -h;
                }
                candidates.push_back({output, flip, position,
                                      isUpper ? window.Figures(other, turned)
                                              : window.Figures(turned, other)});
            }
        }
    }
    double flattest = candidates.front().figures.deviationDb;
    for (const Candidate& c : candidates)
        flattest = std::min(flattest, c.figures.deviationDb);
    // The smallest change that comes within kCloseEnoughDb of the flattest.
    const auto pick = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        // At least the flattest candidate passes, so pick is never end. Example: present 1.20 dB,
        // best 1.00 dB, limit 1.05 dB: the first candidate at or under 1.05 dB in change order is
        // chosen.
        return c.figures.deviationDb <= flattest + kCloseEnoughDb;
    });

    JunctionSuggestion s;
    s.output = pick->output;
    s.reached = pick->figures;
    const int shown = pick->output < 0 ? upper : pick->output;
    s.inverted = paths.settings[shown].inverted != pick->flip;
    s.delayPosition = pick->output < 0 ? paths.settings[shown].delayPosition : pick->position;
    s.delayMs = pick->output < 0 ? paths.outputs[shown].delayMs : paths.delayGridMs[pick->position];
    return s;
}

std::vector<Junction> Analyse(const SystemPaths& paths, int input) {
    std::vector<Junction> found = Find(paths, input);
    for (Junction& j : found) {
        j.now = Measure(paths, input, j.lower, j.upper);
        j.suggestion = Suggest(paths, input, j.lower, j.upper);
    }
    return found;
}

} // namespace junctions
