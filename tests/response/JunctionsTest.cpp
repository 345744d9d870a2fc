#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ProgramPaths.h"
#include "model/ValueScales.h"
#include "response/Junctions.h"
#include "response/SystemView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace junctions_test {

using C = std::complex<double>;

// Analogue prototypes: sections 1 / (r x^2 + p x + 1) with x = j f / fn, a high-pass with x
// replaced by 1 / x (r = 0: first order). Textbook forms have r = 1 and p = 1 / Q.
struct Analog {
    std::vector<std::pair<double, double>> sections; // (p, r)
    double fn = 1000.0;
    bool highPass = false;

    C At(double f) const {
        C x(0.0, f / fn);
        if (highPass)
            x = 1.0 / x;
        C h = 1.0;
        for (auto [p, r] : sections)
            h /= r * x * x + p * x + 1.0;
        return h;
    }
};

const double kButterworth2P = std::numbers::sqrt2;
double Db(C h) {
    return 20.0 * std::log10(std::abs(h));
}

struct Pair {
    std::function<C(double)> lower;
    std::function<C(double)> upper;
};

// The figures of a junction, worked out from analogue transfers on their own grid.
struct Expected {
    double crossoverHz, sumDb, dipDb, bumpDb;
};

Expected ExpectedOf(const Pair& p, double guessHz) {
    // Where the two are equally loud, by bisection on a log scale.
    double a = guessHz / 4.0;
    double b = guessHz * 4.0;
    for (int i = 0; i < 200; ++i) {
        const double m = std::sqrt(a * b);
        (Db(p.lower(m)) > Db(p.upper(m)) ? a : b) = m;
    }
    const double fx = std::sqrt(a * b);
    const double sum = Db(p.lower(fx) + p.upper(fx)) - (Db(p.lower(fx)) + Db(p.upper(fx))) / 2.0;
    const auto inPhase = [&](double f) { return Db(std::abs(p.lower(f)) + std::abs(p.upper(f))); };
    const double start = inPhase(fx / 2.0);
    const double end = inPhase(fx * 2.0);
    double dip = 1e9;
    double bump = -1e9;
    constexpr int kSteps = 2000;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const double f = fx / 2.0 * std::pow(4.0, t);
        const double deviation = Db(p.lower(f) + p.upper(f)) - (start + (end - start) * t);
        dip = std::min(dip, deviation);
        bump = std::max(bump, deviation);
    }
    return {fx, sum, dip, bump};
}

C Delayed(C h, double f, double ms) {
    return h * std::polar(1.0, -2.0 * std::numbers::pi * f * ms / 1000.0);
}

// Output 1 low-passed and output 2 high-passed at fc from input A, nothing else playing.
std::unique_ptr<CAudio_Data> TwoWay(int family, int slope, double fc) {
    auto data = std::make_unique<CAudio_Data>();
    for (int o = 0; o < data->GetOutCount(); ++o)
        data->GetOut(o).SetRoute(o < 2 ? 0x1 : 0x0);
    const int index = FreqToIndex(fc);
    for (CFilter* f : {&data->GetOut(0).GetLowPass(), &data->GetOut(1).GetHighPass()}) {
        f->SetFamily(family);
        f->SetSlope(slope);
        f->SetFreqIndex(index);
    }
    return data;
}

enum class Suggests {
    Keep,         // the present setting
    Invert,       // one polarity flipped, no delay changed
    InvertAndAny, // one polarity flipped, a delay may be changed too
    Realign,      // the two delays equal again, to within one step of the grid
    AnyChange,
};

struct Case {
    std::string what;
    int family;
    int slope;
    bool invertUpper;
    int upperDelay; // positions
    Pair analog;
    // What the suggestion must bring the sum to, at most, and what it must change.
    double suggestedDeviationDb;
    Suggests suggests;
    // Tolerance against the analogue figures: the processor's constants differ from the
    // textbook's in the third decimal (Q 0.71 for 1/sqrt 2).
    double toleranceDb;
};

constexpr double kFc = 1000.0;
// 24 positions of 0.021 ms: the half millisecond the delay grid gets closest to.
constexpr int kHalfMsPositions = 24;

std::vector<Case> Cases() {
    const std::vector<std::pair<double, double>> lr24 = {{kButterworth2P, 1.0}, {kButterworth2P, 1.0}};
    const std::vector<std::pair<double, double>> lr12 = {{1.0, 0.0}, {1.0, 0.0}};
    const std::vector<std::pair<double, double>> bw12 = {{kButterworth2P, 1.0}};
    // The processor's Bessel sections as its design table publishes them: the low-pass as
    // analogue (p, r) pairs at fc / 2.1139176749, the high-pass as sections of k = 1 / (2Q) at
    // fc / 1.5006420029. Close to the textbook fourth-order Bessel (Q 0.52 and 0.81).
    const Analog besselLow{{{0.369, 0.087858766}, {0.6278294896, 0.109408}}, kFc / 2.1139176749, false};
    const Analog besselHigh{{{2.0 * 0.96153846, 1.0}, {2.0 * 0.61728395, 1.0}}, kFc / 1.5006420029, true};
    // No bound of its own: only never worse than the present setting.
    constexpr double kNoWorse = 1e9;
    // The processor's 48 dB Linkwitz-Riley sections from its design table (k = 1/(2Q)): Q 0.54
    // and 1.34 against the textbook's 0.5412 and 1.3066, which gives its sum a bump of a few
    // tenths of a dB.
    const std::vector<std::pair<double, double>> lr48Processor = {
        {2.0 * 0.92592592593, 1.0}, {2.0 * 0.373134315, 1.0}, {2.0 * 0.92592592593, 1.0}, {2.0 * 0.373134315, 1.0}};
    const Analog lr24Low{lr24, kFc, false};
    const Analog lr24High{lr24, kFc, true};
    const Analog lr12Low{lr12, kFc, false};
    const Analog lr12High{lr12, kFc, true};
    const Analog bw12Low{bw12, kFc, false};
    const Analog bw12High{bw12, kFc, true};
    const Analog lr48Low{lr48Processor, kFc, false};
    const Analog lr48High{lr48Processor, kFc, true};
    const auto of = [](const Analog& a, double sign = 1.0, double ms = 0.0) {
        return [a, sign, ms](double f) { return Delayed(sign * a.At(f), f, ms); };
    };
    const double halfMs = DelayToMs(kHalfMsPositions);
    return {
        {"LR24 in phase", kFamilyLinkwitzRiley, kSlope24dB, false, 0, {of(lr24Low), of(lr24High)}, 0.2, Suggests::Keep, 0.05},
        {"LR12 in phase", kFamilyLinkwitzRiley, kSlope12dB, false, 0, {of(lr12Low), of(lr12High)}, 0.05, Suggests::Invert, 0.05},
        {"LR12 inverted", kFamilyLinkwitzRiley, kSlope12dB, true, 0, {of(lr12Low), of(lr12High, -1.0)}, 0.05, Suggests::Keep, 0.05},
        {"BW12 in phase", kFamilyButterworth, kSlope12dB, false, 0, {of(bw12Low), of(bw12High)}, 1.5, Suggests::InvertAndAny, 0.1},
        {"BW12 inverted", kFamilyButterworth, kSlope12dB, true, 0, {of(bw12Low), of(bw12High, -1.0)}, 1.5, Suggests::AnyChange, 0.1},
        {"LR24 half a millisecond late", kFamilyLinkwitzRiley, kSlope24dB, false, kHalfMsPositions,
         {of(lr24Low), of(lr24High, 1.0, halfMs)}, 0.2, Suggests::Realign, 0.1},
        {"LR48 in phase", kFamilyLinkwitzRiley, kSlope48dB, false, 0, {of(lr48Low), of(lr48High)}, 0.5, Suggests::AnyChange, 0.05},
        {"Bessel 24 in phase", kFamilyBessel, kSlope24dB, false, 0, {of(besselLow), of(besselHigh)}, kNoWorse, Suggests::AnyChange, 0.05},
    };
}

} // namespace junctions_test

using namespace junctions_test;

TEST(Junctions, TextbookPairs) {
    for (const Case& c : Cases()) {
        auto data = TwoWay(c.family, c.slope, kFc);
        data->GetOut(1).SetPolarity(c.invertUpper ? 0 : 1);
        data->GetOut(1).SetDelay(c.upperDelay);
        const SystemPaths paths = program_paths::Of(*data);
        const std::vector<Junction> found = junctions::Analyse(paths, 0);
        ASSERT_EQ(found.size(), 1U) << c.what;
        const Junction& j = found[0];
        EXPECT_EQ(j.lower, 0) << c.what;
        EXPECT_EQ(j.upper, 1) << c.what;
        EXPECT_DOUBLE_EQ(j.lowPass.hz, kFc) << c.what;
        EXPECT_DOUBLE_EQ(j.highPass.hz, kFc) << c.what;

        const Expected e = ExpectedOf(c.analog, kFc);
        EXPECT_NEAR(j.now.crossoverHz / e.crossoverHz, 1.0, 0.01) << c.what;
        // A null is a null: both below -30 dB, however deep.
        if (e.sumDb < -30.0) {
            EXPECT_LT(j.now.sumDb, -30.0) << c.what;
        } else {
            EXPECT_NEAR(j.now.sumDb, e.sumDb, c.toleranceDb) << c.what;
        }
        if (e.dipDb < -30.0) {
            EXPECT_LT(j.now.dipDb, -30.0) << c.what;
        } else {
            EXPECT_NEAR(j.now.dipDb, e.dipDb, c.toleranceDb) << c.what;
        }
        EXPECT_NEAR(j.now.bumpDb, e.bumpDb, c.toleranceDb) << c.what;

        const JunctionSuggestion& s = j.suggestion;
        EXPECT_LE(s.reached.deviationDb, c.suggestedDeviationDb) << c.what;
        EXPECT_LE(s.reached.deviationDb, j.now.deviationDb) << c.what;
        switch (c.suggests) {
        case Suggests::Keep:
            EXPECT_EQ(s.output, -1) << c.what << ": already the flattest";
            break;
        case Suggests::Invert:
        case Suggests::InvertAndAny:
            ASSERT_GE(s.output, 0) << c.what;
            EXPECT_NE(s.inverted, paths.settings[s.output].inverted) << c.what;
            if (c.suggests == Suggests::Invert) {
                EXPECT_EQ(s.delayPosition, paths.settings[s.output].delayPosition) << c.what;
            }
            break;
        case Suggests::Realign: {
            ASSERT_GE(s.output, 0) << c.what;
            const int other = s.output == 0 ? 1 : 0;
            EXPECT_LE(std::abs(s.delayMs - paths.outputs[other].delayMs), kDelayFineStep + 1e-9)
                << c.what;
            EXPECT_EQ(s.inverted, paths.settings[s.output].inverted) << c.what;
            break;
        }
        case Suggests::AnyChange:
            break;
        }
    }
}

// A Linkwitz-Riley pair in phase sums to a flat line wherever it is heard.
TEST(Junctions, LinkwitzRiley24SumsFlat) {
    auto data = TwoWay(kFamilyLinkwitzRiley, kSlope24dB, kFc);
    SystemView view;
    view.Rebuild(program_paths::Of(*data), 0);
    for (int i = 0; i < view.Grid().Size(); ++i) {
        if (view.Grid().Freq(i) <= 10000.0) {
            ASSERT_NEAR(LevelDb(view.Sum()[i]), 0.0, 0.2) << view.Grid().Freq(i) << " Hz";
        }
    }
}

// Woofer, mid and tweeter make two junctions: each high-pass meets the nearest low-pass below.
// Another input's outputs and a muted output make none.
TEST(Junctions, ThreeWayHasTwoJunctions) {
    auto data = TwoWay(kFamilyLinkwitzRiley, kSlope24dB, 300.0);
    CAudio_OutData& mid = data->GetOut(1);
    mid.GetLowPass().SetFamily(kFamilyLinkwitzRiley);
    mid.GetLowPass().SetSlope(kSlope24dB);
    mid.GetLowPass().SetFreqIndex(FreqToIndex(3000.0));
    CAudio_OutData& tweeter = data->GetOut(4);
    tweeter.SetRoute(0x1);
    tweeter.GetHighPass().SetFamily(kFamilyLinkwitzRiley);
    tweeter.GetHighPass().SetSlope(kSlope24dB);
    tweeter.GetHighPass().SetFreqIndex(FreqToIndex(3000.0));
    // Input B's woofer below the tweeter: not a junction of input A.
    data->GetOut(5).SetRoute(0x2);
    data->GetOut(5).GetLowPass().SetFreqIndex(FreqToIndex(3000.0));

    const std::vector<Junction> found = junctions::Find(program_paths::Of(*data), 0);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].lower, 0);
    EXPECT_EQ(found[0].upper, 1);
    EXPECT_EQ(found[1].lower, 1);
    EXPECT_EQ(found[1].upper, 4);
    EXPECT_EQ(found[1].highPass.hz, 2997.0);
    EXPECT_EQ(found[1].highPass.slope, kSlope24dB);

    tweeter.SetOn(0);
    EXPECT_EQ(junctions::Find(program_paths::Of(*data), 0).size(), 1U);
    EXPECT_TRUE(junctions::Find(program_paths::Of(*data), 1).empty());
}
