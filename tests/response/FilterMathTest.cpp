/*
 * Checks the response functions against dB values quoted at chosen probe frequencies. The probes
 * fill the first grid points and every other point holds kProbeFill. Cases cover peaks, shelves,
 * crossover corners, stop-band slopes, flat pass bands, and how out-of-range slope and family
 * selectors map onto valid rows. Each Calc function fills a whole output grid, but the tests read
 * back only the probe points, in the order the probes were listed.
 */
#include "response/FilterMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// Values are quoted rounded to three decimals.
constexpr double kTolerance = 0.0005 + 1e-9;
// Unused points get a finite frequency, so every point is computed from an ordinary value though
// only probes are checked.
constexpr double kProbeFill = 1000.0;

// A grid that starts with the frequencies a case looks at.
ResponseGrid Grid(std::initializer_list<double> probes) {
    ResponseGrid g;
    g.fill(kProbeFill);
    int i = 0;
    for (double f : probes)
        g[i++] = f;
    return g;
}

struct Probe {
    double f;
    double dB;
};

// Pairs the i-th probe with out[i], so probes must be listed in the order GridOf placed them;
// EXPECT reports every mismatch.
void ExpectProbes(const ResponseGrid& out, std::initializer_list<Probe> probes,
                  const std::string& what) {
    int i = 0;
    for (const Probe& p : probes)
        EXPECT_NEAR(out[i++], p.dB, kTolerance) << what << " at " << p.f << " Hz";
}

// Frequencies and expected values come from one Probe list, so they cannot drift apart.
ResponseGrid GridOf(std::initializer_list<Probe> probes) {
    ResponseGrid g;
    g.fill(kProbeFill);
    int i = 0;
    for (const Probe& p : probes)
        g[i++] = p.f;
    return g;
}

struct PeakCase {
    double F, G, q;
    std::initializer_list<Probe> probes;
};

TEST(FilterMath, PeakingBand) {
    // With +6 dB and q 0.5, the 1000 Hz centre gives the full 6 dB, and 707 and 1414 Hz each give
    // about 3 dB.
    const PeakCase cases[] = {
        {1000.0, 6.0, 0.5, {{1000.0, 6.000}, {707.0, 2.999}, {1414.0, 3.000}}},
        {1000.0, -12.0, 1.0, {{1000.0, -12.000}, {500.0, -6.002}, {2000.0, -5.995}}},
    };
    for (const auto& c : cases) {
        ResponseGrid out;
        CalcPeakResponse(GridOf(c.probes), c.F, c.G, c.q, out);
        ExpectProbes(out, c.probes, "peak " + std::to_string(c.G));
    }
}

struct ShelfCase {
    int type;
    int slope;
    std::initializer_list<Probe> probes;
};

TEST(FilterMath, Shelves) {
    // Every shelf has a 1000 Hz corner and +6 dB; 99.2 and 10079 Hz lie deep on the shelved side,
    // close to the full 6 dB.
    const ShelfCase cases[] = {
        {kShelfTypeLow, 0, {{1000.0, 4.757}, {99.2, 5.984}}},
        {kShelfTypeHigh, 0, {{1000.0, 4.929}, {10079.0, 5.988}}},
        {kShelfTypeLow, 1, {{1000.0, 4.650}, {99.2, 6.009}}},
    };
    for (const auto& c : cases) {
        ResponseGrid out;
        CalcShelfResponse(GridOf(c.probes), c.type, 1000.0, 6.0, c.slope, out);
        ExpectProbes(out, c.probes,
                     "shelf type " + std::to_string(c.type) + " slope " + std::to_string(c.slope));
    }
}

TEST(FilterMath, ShelfWithoutGainIsFlat) {
    const ResponseGrid freqs = Grid({20.0, 99.2, 1000.0, 10079.0, 20000.0});
    for (int type : {kShelfTypeLow, kShelfTypeHigh}) {
        for (int slope : {0, 1}) {
            ResponseGrid out;
            // Prefilled with -99, so a skipped point fails the exact 0.0 check; all points, fill
            // points included, are examined.
            out.fill(-99.0);
            CalcShelfResponse(freqs, type, 1000.0, 0.0, slope, out);
            for (double v : out)
                EXPECT_EQ(v, 0.0) << type << " " << slope;
        }
    }
}

// Both means the high-pass and the low-pass must give the same value at the probe.
enum class Direction { High, Low, Both };

struct CrossoverCase {
    int family;
    int slope;
    Direction direction;
    Probe probe;
};

// The last two cases probe one octave into the stop band, where a Butterworth 24 dB design is
// about 24 dB down.
TEST(FilterMath, CrossoversAtTheirCorner) {
    const CrossoverCase cases[] = {
        {kFamilyLinkwitzRiley, kSlope12dB, Direction::Both, {1000.0, -6.021}},
        {kFamilyLinkwitzRiley, kSlope24dB, Direction::Both, {1000.0, -5.950}},
        {kFamilyButterworth, kSlope12dB, Direction::Both, {1000.0, -2.975}},
        {kFamilyButterworth, kSlope24dB, Direction::Both, {1000.0, -3.007}},
        {kFamilyButterworth, kSlope48dB, Direction::Both, {1000.0, -3.036}},
        {kFamilyBessel, kSlope12dB, Direction::Low, {1000.0, -3.011}},
        {kFamilyBessel, kSlope24dB, Direction::Low, {1000.0, -2.962}},
        {kFamilyBessel, kSlope12dB, Direction::High, {1000.0, -1.387}},
        {kFamilyBessel, kSlope48dB, Direction::High, {1000.0, -3.026}},
        {kFamilyButterworth, kSlope24dB, Direction::Low, {2000.0, -24.143}},
        {kFamilyButterworth, kSlope24dB, Direction::High, {500.0, -24.115}},
    };
    for (const auto& c : cases) {
        const ResponseGrid freqs = GridOf({c.probe});
        const std::string what =
            "family " + std::to_string(c.family) + " slope " + std::to_string(c.slope);
        ResponseGrid out;
        if (c.direction != Direction::Low) {
            CalcHighPassResponse(freqs, 1000.0, c.family, c.slope, out);
            ExpectProbes(out, {c.probe}, "high-pass " + what);
        }
        if (c.direction != Direction::High) {
            CalcLowPassResponse(freqs, 1000.0, c.family, c.slope, out);
            ExpectProbes(out, {c.probe}, "low-pass " + what);
        }
    }
}

// Far into the stop band every design falls by its nominal slope per octave (12, 18, 24 or
// 48 dB), and far into the pass band it is flat: this catches a wrong section count, a missing
// first-order replacement or a swapped table row.
TEST(FilterMath, CrossoverSlopesAndPassBands) {
    // Indexed by slope, which needs kSlope12dB to kSlope48dB to be 0 to 3.
    const double nominal[] = {12.0, 18.0, 24.0, 48.0};
    const ResponseGrid freqs = Grid({50.0, 100.0, 400.0, 800.0, 10000.0});
    for (int family : {kFamilyLinkwitzRiley, kFamilyBessel, kFamilyButterworth}) {
        for (int slope = kSlope12dB; slope <= kSlope48dB; ++slope) {
            const std::string what =
                "family " + std::to_string(family) + " slope " + std::to_string(slope);
            ResponseGrid out;
            // With the corner at 3000 Hz, 50 and 100 Hz are over five octaves into the stop band,
            // so out[1] - out[0] is the fall per octave, about 24 for a 24 dB design.
            CalcHighPassResponse(freqs, 3000.0, family, slope, out);
            EXPECT_NEAR(out[1] - out[0], nominal[slope], 1.0) << "high-pass " << what;
            // With the corner at 50 Hz, 10000 Hz is far into the pass band and must be within 0.1
            // dB of flat.
            CalcHighPassResponse(freqs, 50.0, family, slope, out);
            EXPECT_NEAR(out[4], 0.0, 0.1) << "high-pass " << what;
            // With the corner at 40 Hz, 400 and 800 Hz lie over three octaves above it, so out[2]
            // - out[3] is the fall per octave.
            CalcLowPassResponse(freqs, 40.0, family, slope, out);
            EXPECT_NEAR(out[2] - out[3], nominal[slope], 1.0) << "low-pass " << what;
            CalcLowPassResponse(freqs, 10000.0, family, slope, out);
            EXPECT_NEAR(out[0], 0.0, 0.1) << "low-pass " << what;
        }
    }
}

// Settings a program file can carry but the console never offers use the nearest valid row.
TEST(FilterMath, OutOfRangeSelectorsUseTheNearestRow) {
    const ResponseGrid freqs = Grid({100.0, 500.0, 1000.0, 2000.0, 10000.0});
    struct Selector {
        int given, valid;
    };
    // Demands exactly equal values, since a clamped selector must give the very row it maps to; an
    // ASSERT here only leaves the lambda.
    auto expectSame = [](const ResponseGrid& a, const ResponseGrid& b, const std::string& what) {
        for (int i = 0; i < kGridPoints; ++i)
            ASSERT_EQ(a[i], b[i]) << what << " at " << i;
    };
    ResponseGrid got, want;
    // Shelf slope -3 must act as 0 and 7 as 1.
    for (const Selector s : {Selector{-3, 0}, Selector{7, 1}}) {
        CalcShelfResponse(freqs, kShelfTypeHigh, 1000.0, 6.0, s.given, got);
        CalcShelfResponse(freqs, kShelfTypeHigh, 1000.0, 6.0, s.valid, want);
        expectSame(got, want, "shelf slope " + std::to_string(s.given));
    }
    for (const Selector s : {Selector{-1, kSlope12dB}, Selector{9, kSlope48dB}}) {
        CalcHighPassResponse(freqs, 1000.0, kFamilyBessel, s.given, got);
        CalcHighPassResponse(freqs, 1000.0, kFamilyBessel, s.valid, want);
        expectSame(got, want, "high-pass slope " + std::to_string(s.given));
        CalcLowPassResponse(freqs, 1000.0, kFamilyBessel, s.given, got);
        CalcLowPassResponse(freqs, 1000.0, kFamilyBessel, s.valid, want);
        expectSame(got, want, "low-pass slope " + std::to_string(s.given));
    }
    // Family -5 must act as Linkwitz-Riley and 3 as Butterworth.
    for (const Selector s : {Selector{-5, kFamilyLinkwitzRiley}, Selector{3, kFamilyButterworth}}) {
        CalcHighPassResponse(freqs, 1000.0, s.given, kSlope18dB, got);
        CalcHighPassResponse(freqs, 1000.0, s.valid, kSlope18dB, want);
        expectSame(got, want, "high-pass family " + std::to_string(s.given));
        CalcLowPassResponse(freqs, 1000.0, s.given, kSlope18dB, got);
        CalcLowPassResponse(freqs, 1000.0, s.valid, kSlope18dB, want);
        expectSame(got, want, "low-pass family " + std::to_string(s.given));
    }
}

} // namespace
