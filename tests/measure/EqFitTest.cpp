/*
 * Tests the equaliser fit against a synthetic driver response, checking the limits it keeps and
 * comparing its reported figures with an independent recomputation. DriverDb builds the measured
 * curve, BandDb and SectionDb evaluate each fitted band as a biquad from its index codes, and
 * Recompute rebuilds the before and after figures from those bands alone. Each test fits into a
 * fresh CAudio_OutData, whose band slots the fit reads for bands already in use, and some then
 * call eqfit::Apply to write the result back. A parameterised table checks that bad options or
 * inputs are refused with a reason and no bands.
 */
#include "measure/EqFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace eq_fit_test {

// The processor's own constants of its response grid and band designs.
constexpr double kGridTwoPi = 6.2831852;
constexpr double kSampleRate = 96000.0;
constexpr double kW0PerHz = 6.544985e-05;

struct Section {
    double b0, b1, b2, a0, a1, a2;
};

// Evaluates the biquad at z^-1 = e^(-j * kGridTwoPi * f / kSampleRate) and returns the magnitude
// of numerator over denominator in dB; a0 stays in the ratio instead of being normalised away,
// which leaves the result the same.
double SectionDb(const Section& s, double f) {
    const std::complex<double> zi = std::polar(1.0, -kGridTwoPi * f / kSampleRate);
    const std::complex<double> h = (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (s.a0 + s.a1 * zi + s.a2 * zi * zi);
    return 20.0 * std::log10(std::abs(h));
}

// Textbook peaking and shelving biquads with the processor's bandwidth and slope conventions.
double BandDb(const FitBand& b, double f) {
    const double F = FreqTable(b.freqIndex);
    // Gain codes step by 0.1 dB with code 200 at 0 dB: 260 gives +6 dB, 230 gives +3 dB and 170
    // gives -3 dB.
    const double G = b.gainIndex / 10.0 - 20.0;
    const double A = std::pow(10.0, G / 40.0);
    if (b.type == kFilterPeak) {
        // Q codes step by 0.05 from 0.05: code 9 is 0.5, code 19 is 1.0 and code 59 is 3.0.
        const double q = (b.qIndex + 1) * 0.05;
        const double w0 = F * kW0PerHz;
        // The peaking alpha in the cookbook's bandwidth form, fed with ln(2) * q, including its w0
        // / sin(w0) term.
        const double alpha = std::sin(w0) * std::sinh(std::log(2.0) * q * w0 / std::sin(w0));
        const double c = std::cos(w0);
        // Boost and cut share this form: A multiplies alpha in the numerator and divides it in the
        // denominator, so the gain at w0 is A squared, that is G dB.
        return SectionDb({1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A}, f);
    }
    const bool low = b.type == kFilterLowShelf;
    // Shelves ignore qIndex; the slope flag alone picks S, 0.5 for slope 0 and 1.3 otherwise.
    const double S = b.slope == 0 ? 0.5 : 1.3;
    const double factor = low ? (b.slope == 0 ? 2.0 : 1.2727272727) : (b.slope == 0 ? 0.4545454546 : 0.76923076923);
    // The shelf corner is moved by a factor that depends on shelf type and slope before the cosine
    // and sine are taken.
    const double w0 = F * kW0PerHz * factor;
    const double c = std::cos(w0);
    // Cookbook shelf alpha with slope S; for S = 1 the root is sqrt(2).
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((1 / A + A) * (1 / S - 1) + 2);
    const double k = 2 * std::sqrt(A) * alpha;
    // Low-shelf coefficients; the high shelf below mirrors them with the cosine terms' signs
    // flipped.
    if (low)
        return SectionDb({A * ((A + 1) - (A - 1) * c + k), 2 * A * ((A - 1) - (A + 1) * c),
                          A * ((A + 1) - (A - 1) * c - k), (A + 1) + (A - 1) * c + k,
                          -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - k},
                         f);
    return SectionDb({A * ((A + 1) + (A - 1) * c + k), -2 * A * ((A - 1) + (A + 1) * c),
                      A * ((A + 1) + (A - 1) * c - k), (A + 1) - (A - 1) * c + k,
                      2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - k},
                     f);
}

// A driver in a box: second-order roll-offs at both ends, with resonances and dips on top
// (gaussian in log frequency).
double DriverDb(double f) {
    // Level in dB of a second-order section at normalised frequency x with quality q; at x = 1 it
    // is 20 * log10(q), so about -1.9 dB at 45 Hz for q = 0.8.
    const auto secondOrder = [](double x, double q) {
        return -10.0 * std::log10((1 - x * x) * (1 - x * x) + x * x / (q * q));
    };
    // 45 / f rolls the low end off below 45 Hz and f / 14000 rolls the top off above 14 kHz,
    // around an 85 dB level.
    double db = 85.0 + secondOrder(45.0 / f, 0.8) + secondOrder(f / 14000.0, 0.7);
    const struct {
        double hz, db, octaves;
    } bumps[] = {{180, 5, 0.3}, {900, -4, 0.5}, {3500, 3, 0.25}, {8000, -3, 0.4}};
    for (const auto& b : bumps) {
        // Distance in standard widths: at 180 * 2^0.3 Hz, d = 1 and the +5 dB bump adds 5 *
        // e^-0.5, about 3.0 dB.
        const double d = std::log2(f / b.hz) / b.octaves;
        db += b.db * std::exp(-0.5 * d * d);
    }
    return db;
}

GridCurve Measured() {
    GridCurve g;
    for (int i = 0; i < kFreqPoints; ++i) {
        // Every grid point is valid, so only the range limits what the fit sees.
        g.db[i] = DriverDb(FreqTable(i));
        g.valid[i] = true;
    }
    return g;
}

GridRange Range(double lo, double hi) {
    GridRange r;
    EXPECT_TRUE(grid::RangeFromHz(lo, hi, r));
    return r;
}

struct Independent {
    double rms = 0, within = 0, worst = 0;
};

// The report's figures worked out from the bands alone with the closed forms above.
Independent Recompute(const GridCurve& measured, const std::vector<FitBand>& bands, const GridRange& r) {
    // Response after all bands at each grid point of the range, both ends included.
    std::vector<double> d;
    for (int i = r.first; i <= r.last; ++i) {
        double v = measured.db[i];
        for (const FitBand& b : bands)
            v += BandDb(b, FreqTable(i));
        d.push_back(v);
    }
    double mean = 0;
    for (double v : d)
        mean += v;
    // Deviations are taken from the mean, so a constant level offset does not count against the
    // fit.
    mean /= static_cast<double>(d.size());
    Independent x;
    double sq = 0;
    int within = 0;
    for (double v : d) {
        sq += (v - mean) * (v - mean);
        // A point counts as within when it lies no more than 1 dB from the mean.
        within += std::fabs(v - mean) <= 1.0;
        // worst keeps its sign and changes only on a strictly larger magnitude, so the first of
        // equal extremes wins.
        if (std::fabs(v - mean) > std::fabs(x.worst))
            x.worst = v - mean;
    }
    // Population RMS: the sum of squares is divided by the point count, not the count minus one.
    x.rms = std::sqrt(sq / static_cast<double>(d.size()));
    x.within = static_cast<double>(within) / static_cast<double>(d.size());
    return x;
}

// An all-zero target, so the fit aims at a flat response, level aside.
const std::array<double, kFreqPoints> kFlat{};

TEST(EqFit, SixBandsOnTheGridsMeetTheFigures) {
    auto out = std::make_unique<CAudio_OutData>();
    const GridCurve measured = Measured();
    const GridRange range = Range(60, 16000);
    const FitResult fit = eqfit::Fit(measured, kFlat, range, *out, {});
    ASSERT_TRUE(fit.ok) << fit.error;

    // On a curve whose RMS starts above 2 dB, the fit must bring it to 1.5 dB or less with 80
    // percent of points within 1 dB.
    EXPECT_LE(fit.after.rmsDb, 1.5);
    EXPECT_GE(fit.after.withinShare, 0.80);
    EXPECT_LT(fit.after.rmsDb, fit.before.rmsDb);
    EXPECT_GT(fit.before.rmsDb, 2.0);
    ASSERT_GE(fit.bands.size(), 1u);
    ASSERT_LE(fit.bands.size(), 6u);
    for (const FitBand& b : fit.bands) {
        EXPECT_GE(b.freqIndex, 1);
        EXPECT_LE(b.freqIndex, 239);
        EXPECT_LE(b.gainIndex, 260); // +6.0 dB at most by default
        // Code 200 is 0 dB, so no returned band may be one that does nothing.
        EXPECT_NE(b.gainIndex, 200);
        EXPECT_GE(b.qIndex, 0);
        EXPECT_LE(b.qIndex, 59);
    }

    // The report's after figures must match a recomputation from the returned bands alone, and its
    // before figure the same curve with no bands.
    const Independent x = Recompute(measured, fit.bands, range);
    EXPECT_NEAR(fit.after.rmsDb, x.rms, 1e-6);
    EXPECT_NEAR(fit.after.withinShare, x.within, 1e-12);
    EXPECT_NEAR(fit.after.worstDb, x.worst, 1e-6);
    EXPECT_NEAR(fit.before.rmsDb, Recompute(measured, {}, range).rms, 1e-6);

    // Set on the output, every value is exactly one of the processor's steps.
    eqfit::Apply(fit, *out);
    // After Apply each fitted band's slot holds exactly the codes the fit chose, with bypass off.
    for (const FitBand& b : fit.bands) {
        const CFilter& band = out->GetBand(b.slot);
        EXPECT_EQ(band.GetFreq(), FreqTable(b.freqIndex));
        EXPECT_EQ(band.GetGainCode(), b.gainIndex);
        EXPECT_EQ(band.GetQCode(), b.qIndex);
        EXPECT_EQ(band.GetType(), b.type);
        EXPECT_EQ(band.GetBypass(), 0);
    }
}

TEST(EqFit, SearchOnTheGridIsNoWorseThanRoundingAfterwards) {
    auto out = std::make_unique<CAudio_OutData>();
    FitOptions rounded;
    // b differs from a only in turning the on-grid search off, so a's RMS must be no worse.
    rounded.searchGrid = false;
    const FitResult a = eqfit::Fit(Measured(), kFlat, Range(60, 16000), *out, {});
    const FitResult b = eqfit::Fit(Measured(), kFlat, Range(60, 16000), *out, rounded);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_LE(a.after.rmsDb, b.after.rmsDb);
}

TEST(EqFit, BandsInUseAreLeftAloneUnlessReplaced) {
    auto out = std::make_unique<CAudio_OutData>();
    // Slot 0 is put in use by hand at 1 kHz with Q code 19 (1.0) and gain code 230 (+3 dB).
    CFilter& used = out->GetBand(0);
    used.SetFreqIndex(FreqToIndex(1000));
    used.SetQIndex(19);
    used.SetGainIndex(230);
    FitOptions options;
    options.bands = 6;
    const FitResult kept = eqfit::Fit(Measured(), kFlat, Range(60, 16000), *out, options);
    ASSERT_TRUE(kept.ok) << kept.error;
    // With slot 0 taken, six bands asked for give at most five, none in slot 0, and Apply must
    // leave slot 0's codes as they were.
    EXPECT_LE(kept.bands.size(), 5u);
    for (const FitBand& b : kept.bands)
        EXPECT_NE(b.slot, 0);
    eqfit::Apply(kept, *out);
    EXPECT_EQ(out->GetBand(0).GetGainCode(), 230);
    EXPECT_EQ(out->GetBand(0).GetQCode(), 19);

    // Replacing: a single band asked for, so band 0 is refitted or left flat.
    auto fresh = std::make_unique<CAudio_OutData>();
    fresh->GetBand(0).SetFreqIndex(FreqToIndex(1000));
    fresh->GetBand(0).SetGainIndex(230);
    // With replaceBands set, slot 0 is open to the fit: the one band comes back in it and no slot
    // is listed as cleared.
    options.bands = 1;
    options.replaceBands = true;
    const FitResult replaced = eqfit::Fit(Measured(), kFlat, Range(60, 16000), *fresh, options);
    ASSERT_TRUE(replaced.ok);
    ASSERT_EQ(replaced.bands.size(), 1u);
    EXPECT_EQ(replaced.bands[0].slot, 0);
    EXPECT_TRUE(replaced.clearedSlots.empty());
}

TEST(EqFit, LimitsAreKept) {
    auto out = std::make_unique<CAudio_OutData>();
    FitOptions options;
    // A 2 dB boost and 3 dB cut limit gain codes to 170..220.
    options.maxBoostDb = 2.0;
    options.maxCutDb = 3.0;
    options.minQIndex = 5;
    options.maxQIndex = 20;
    const FitResult fit = eqfit::Fit(Measured(), kFlat, Range(60, 16000), *out, options);
    ASSERT_TRUE(fit.ok);
    for (const FitBand& b : fit.bands) {
        EXPECT_LE(b.gainIndex, 220);
        EXPECT_GE(b.gainIndex, 170);
        // Only peaking bands are held to the Q limits, since shelves take their shape from the
        // slope flag and not the Q code.
        if (b.type == kFilterPeak) {
            EXPECT_GE(b.qIndex, 5);
            EXPECT_LE(b.qIndex, 20);
        }
    }
}

// Against a deep roll-off the bands must not stack up past the boost limit together.
TEST(EqFit, BandsTogetherKeepTheBoostLimit) {
    auto out = std::make_unique<CAudio_OutData>();
    FitOptions options;
    options.maxBoostDb = 6.0;
    // A small box: a fourth-order roll-off from 150 Hz down, 24 dB short at 40 Hz.
    GridCurve measured = Measured();
    for (int i = 0; i < kFreqPoints; ++i) {
        const double x = 150.0 / FreqTable(i);
        // 10 * log10(1 + x^8) with x = 150 / f is 3 dB down at 150 Hz and falls 24 dB per octave
        // below it.
        measured.db[i] -= 10.0 * std::log10(1.0 + x * x * x * x * x * x * x * x);
    }
    const FitResult fit = eqfit::Fit(measured, kFlat, Range(20, 20000), *out, options);
    ASSERT_TRUE(fit.ok) << fit.error;
    double most = -100.0;
    for (int i = 0; i < kFreqPoints; ++i) {
        // Sum of every band's level at this grid point, taken over the whole grid.
        double sum = 0.0;
        for (const FitBand& b : fit.bands)
            sum += BandDb(b, FreqTable(i));
        most = std::max(most, sum);
    }
    // 0.1 dB of slack on the limit.
    EXPECT_LE(most, options.maxBoostDb + 0.1);
}

// One refusal case: options, how many leading slots are put in use, the range in Hz and a piece of
// the expected error.
struct Refusal {
    const char* name;
    FitOptions options;
    int bandsInUse;
    double lo, hi;
    std::string expected;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, SayWhy) {
    const Refusal& c = GetParam();
    auto out = std::make_unique<CAudio_OutData>();
    // Marks the first bandsInUse slots as in use, each a -1 dB band at its own frequency code.
    for (int b = 0; b < c.bandsInUse; ++b) {
        out->GetBand(b).SetFreqIndex(100 + b);
        out->GetBand(b).SetGainIndex(190);
    }
    GridCurve measured = Measured();
    // Measured from 1 kHz up only.
    for (int i = 0; i < FreqToIndex(1000); ++i)
        measured.valid[i] = false;
    // Grid points below 1 kHz are invalid here, so a range must reach past 1 kHz to find measured
    // points.
    const FitResult fit = eqfit::Fit(measured, kFlat, Range(c.lo, c.hi), *out, c.options);
    EXPECT_FALSE(fit.ok);
    EXPECT_NE(fit.error.find(c.expected), std::string::npos) << fit.error;
    // A refusal returns no bands at all.
    EXPECT_TRUE(fit.bands.empty());
}

FitOptions With(int bands, double boost, int minQ, int maxQ) {
    FitOptions o;
    o.bands = bands;
    o.maxBoostDb = boost;
    o.minQIndex = minQ;
    o.maxQIndex = maxQ;
    return o;
}

// NoFreeBand fills six slots, and TooFewPoints ends at 1030 Hz, leaving 2 valid points; the rest
// ask for zero bands, a 25 dB boost, or a minimum Q above the maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(Refusal{"NoFreeBand", {}, 6, 1000, 16000, "every equaliser band"},
                      Refusal{"TooFewPoints", {}, 0, 100, 1030, "only 2 measured points"},
                      Refusal{"ZeroBands", With(0, 6, 0, 59), 0, 1000, 16000, "number of bands"},
                      Refusal{"Boost", With(6, 25, 0, 59), 0, 1000, 16000, "0..20 dB"},
                      Refusal{"QOrder", With(6, 6, 30, 20), 0, 1000, 16000, "Q limits"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace eq_fit_test
