// The response of every design equals the straightforward evaluation: each grid frequency turned
// into cos w and sin w on the spot, every section summed in dB. The fast path keeps per-grid work
// out of the per-design loop; this is the reference it must keep matching.
#include "response/FilterDesign.h"
#include "response/FilterMath.h"

#include "model/ValueScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Both paths are held to a billionth of a dB, so the fast path must repeat the same per-section
// arithmetic rather than approximate it.
constexpr double kToleranceDb = 1e-9;

// For each grid point, sums the gain in dB of every section in the cascade; an empty cascade gives
// 0 dB everywhere.
void PlainCascadeDb(const ResponseGrid& freqs, std::span<const Biquad> sections,
                    ResponseGrid& out) {
    for (int i = 0; i < kGridPoints; ++i) {
        // The fast path must match results built from these constants point by point, so changing
        // them here alone breaks every comparison.
        const double w = 6.2831852 * freqs[i] / 96000.0;
        const double c = std::cos(w);
        const double s = std::sin(w);
        double sum = 0.0;
        for (const Biquad& b : sections) {
            // Skipping a pass-through section is the same as adding 0 dB for it.
            if (b.IsPassThrough())
                continue;
            const double B0 = b.b0 / b.a0, B1 = b.b1 / b.a0, B2 = b.b2 / b.a0;
            const double A1 = b.a1 / b.a0, A2 = b.a2 / b.a0;
            // Numerator B0 + B1 e^-jw + B2 e^-2jw multiplied by e^jw, which keeps its magnitude:
            // real part (B0 + B2) cos w + B1, imaginary part (B0 - B2) sin w; the denominator is
            // the same with a leading 1.
            const double nr = B0 * c + B1 + B2 * c, ni = B0 * s - B2 * s;
            const double dr = c + A1 + A2 * c, di = s - A2 * s;
            // A zero numerator gives minus infinity and 0/0 gives NaN, which is why ExpectSameDb
            // treats non-finite values on their own.
            sum += 10.0 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
        }
        out[i] = sum;
    }
}

// The table the console uses, and one that reaches 0 Hz and the Nyquist frequency, where a
// section's magnitude is exactly zero or undefined.
std::vector<ResponseGrid> Grids() {
    // Evenly spaced, from exactly 0 Hz at index 0 to exactly 48000 Hz at the last index.
    ResponseGrid edges;
    for (int i = 0; i < kGridPoints; ++i)
        edges[i] = 48000.0 * i / (kGridPoints - 1);
    return {FrequencyTable(), edges};
}

// Finite values must agree within kToleranceDb, NaN must meet NaN and an infinity the same
// infinity; ASSERT leaves at the first failing point.
void ExpectSameDb(const ResponseGrid& got, const ResponseGrid& want, const std::string& what) {
    for (int i = 0; i < kGridPoints; ++i) {
        if (std::isfinite(want[i]))
            ASSERT_NEAR(got[i], want[i], kToleranceDb) << what << " at point " << i;
        else if (std::isnan(want[i]))
            ASSERT_TRUE(std::isnan(got[i])) << what << " at point " << i;
        else
            ASSERT_EQ(got[i], want[i]) << what << " at point " << i;
    }
}

struct Design {
    std::string name;
    std::function<void(const ResponseGrid&, ResponseGrid&)> fast;
    Cascade sections;
};

// Per F: 12 peaks, 16 shelves and 60 crossovers; families -1 to 3 and slopes -1 to 4 include
// values beyond the named ones, so clamped rows are compared too.
std::vector<Design> AllDesigns(double F) {
    std::vector<Design> designs;
    const std::string at = " at " + std::to_string(F) + " Hz";
    for (double G : {-15.0, -0.1, 6.0, 20.0}) {
        for (double q : {0.05, 1.0, 3.0}) {
            designs.push_back({"peak " + std::to_string(G) + " dB q " + std::to_string(q) + at,
                               [=](const ResponseGrid& g, ResponseGrid& o) {
                                   CalcPeakResponse(g, F, G, q, o);
                               },
                               {DesignPeak(F, G, q)}});
        }
        for (int type : {kShelfTypeLow, kShelfTypeHigh}) {
            for (int slope : {0, 1}) {
                designs.push_back({"shelf " + std::to_string(type) + " slope " +
                                       std::to_string(slope) + " " + std::to_string(G) + " dB" + at,
                                   [=](const ResponseGrid& g, ResponseGrid& o) {
                                       CalcShelfResponse(g, type, F, G, slope, o);
                                   },
                                   {DesignShelf(type, F, G, slope)}});
            }
        }
    }
    for (int family = -1; family <= 3; ++family) {
        for (int slope = -1; slope <= 4; ++slope) {
            const std::string row = " family " + std::to_string(family) + " slope " +
                                    std::to_string(slope) + at;
            // Crossover designs already return a whole cascade; peak and shelf sections are
            // wrapped as one-section cascades above.
            designs.push_back({"high-pass" + row,
                               [=](const ResponseGrid& g, ResponseGrid& o) {
                                   CalcHighPassResponse(g, F, family, slope, o);
                               },
                               DesignHighPass(F, family, slope)});
            designs.push_back({"low-pass" + row,
                               [=](const ResponseGrid& g, ResponseGrid& o) {
                                   CalcLowPassResponse(g, F, family, slope, o);
                               },
                               DesignLowPass(F, family, slope)});
        }
    }
    return designs;
}

TEST(FilterDesign, EveryDesignMatchesThePlainEvaluation) {
    const std::vector<ResponseGrid> grids = Grids();
    for (double F : {19.7, 20.0, 63.0, 250.0, 1000.0, 4000.0, 12500.0, 20000.0}) {
        for (const Design& d : AllDesigns(F)) {
            // Alternating grids between calls: a result computed for one grid must never be
            // served for the other.
            for (int round = 0; round < 2; ++round) {
                for (size_t g = 0; g < grids.size(); ++g) {
                    ResponseGrid fast, plain;
                    d.fast(grids[g], fast);
                    PlainCascadeDb(grids[g], d.sections, plain);
                    ExpectSameDb(fast, plain, d.name + " grid " + std::to_string(g));
                }
            }
        }
    }
}

// A grid edited in place between two calls is a new grid.
TEST(FilterDesign, AGridChangedInPlaceIsEvaluatedAfresh) {
    ResponseGrid grid = FrequencyTable();
    const Cascade sections = DesignHighPass(1000.0, kFamilyButterworth, kSlope48dB);
    ResponseGrid fast, plain;
    // This result is overwritten: a result reused only because parameters and grid object are
    // unchanged would show as a mismatch at index 120.
    CalcHighPassResponse(grid, 1000.0, kFamilyButterworth, kSlope48dB, fast);
    grid[120] = 50.0;
    CalcHighPassResponse(grid, 1000.0, kFamilyButterworth, kSlope48dB, fast);
    PlainCascadeDb(grid, sections, plain);
    ExpectSameDb(fast, plain, "edited grid");
}

} // namespace
