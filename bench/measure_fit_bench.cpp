// Quality and cost of the equaliser fit on a fixed set of synthetic measured responses: the
// search on the processor's own steps against continuous values rounded to them afterwards.
//
// Each response is a driver behind an output's crossover, drawn from a fixed seed (see the
// README): half woofers (second-order roll-off at a resonance of 35..60 Hz, break-up roll-off at
// 3..6 kHz, crossover Lin-Ril 24 dB high-pass at 2.2 x the resonance and low-pass at
// 1.2..2 kHz), half tops (resonance 60..150 Hz, roll-off at 15..22 kHz, high-pass only); on top
// six to eleven peaks and dips of +-2..9 dB, 0.05..0.5 octave wide, placed in the passband
// (1.5 x the high-pass frequency up to the low-pass or 20 kHz), and +-0.5 dB of measurement
// ripple. The fit range is the default: the crossover's passband.

#include "measure/EqFit.h"
#include "measure/Prediction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCases = 24;
constexpr std::uint32_t kSeed = 20240601;
constexpr int kLinRil = 0;
constexpr int kSlope24 = 2;

struct Case {
    GridCurve measured;
    std::unique_ptr<CAudio_OutData> out = std::make_unique<CAudio_OutData>();
};

class Draw {
public:
    explicit Draw(std::uint32_t seed) : m_gen(seed) {}
    // mt19937's output is fixed by the standard, unlike its distributions.
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (m_gen() / 4294967296.0); }
    double LogUniform(double lo, double hi) { return std::exp(Uniform(std::log(lo), std::log(hi))); }

private:
    std::mt19937 m_gen;
};

double SecondOrderDb(double x, double q) {
    return -10.0 * std::log10((1 - x * x) * (1 - x * x) + x * x / (q * q));
}

std::vector<Case> MakeCases() {
    Draw d(kSeed);
    std::vector<Case> cases(kCases);
    for (int k = 0; k < kCases; ++k) {
        Case& c = cases[k];
        const bool woofer = k % 2 == 0;
        const double fs = woofer ? d.Uniform(35, 60) : d.Uniform(60, 150);
        const double qs = d.Uniform(0.5, 1.0);
        const double fTop = woofer ? d.Uniform(3000, 6000) : d.Uniform(15000, 22000);
        const double qTop = d.Uniform(0.5, 0.9);
        struct Bump {
            double hz, db, octaves;
        };
        std::vector<Bump> bumps(6 + static_cast<int>(d.Uniform(0, 5.999)));
        const double xLow = 2.2 * fs;
        const double xHigh = woofer ? d.Uniform(1200, 2000) : 20000.0;
        for (Bump& b : bumps) {
            const double sign = d.Uniform(0, 1) < 0.5 ? -1.0 : 1.0;
            b = {d.LogUniform(1.5 * xLow, xHigh), sign * d.Uniform(2, 9), d.Uniform(0.05, 0.5)};
        }
        for (int i = 0; i < kFreqPoints; ++i) {
            const double f = FreqTable(i);
            double db = 90.0 + SecondOrderDb(fs / f, qs) + SecondOrderDb(f / fTop, qTop);
            for (const Bump& b : bumps) {
                const double x = std::log2(f / b.hz) / b.octaves;
                db += b.db * std::exp(-0.5 * x * x);
            }
            c.measured.db[i] = db + d.Uniform(-0.5, 0.5);
            c.measured.valid[i] = true;
        }
        CFilter& hp = c.out->GetHighPass();
        hp.SetFamily(kLinRil);
        hp.SetSlope(kSlope24);
        hp.SetFreqIndex(FreqToIndex(xLow));
        if (woofer) {
            CFilter& lp = c.out->GetLowPass();
            lp.SetFamily(kLinRil);
            lp.SetSlope(kSlope24);
            lp.SetFreqIndex(FreqToIndex(xHigh));
        }
    }
    return cases;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

const std::array<double, kFreqPoints> kFlat{};

// The whole set per iteration; the figures are the same on every iteration.
void BM_FitQuality(benchmark::State& state) {
    FitOptions options;
    options.searchGrid = state.range(0) != 0;
    std::vector<double> rms, within, before, bands;
    for (auto _ : state) {
        rms.clear();
        within.clear();
        before.clear();
        bands.clear();
        for (const Case& c : Cases()) {
            const FitResult fit = eqfit::Fit(c.measured, kFlat, predict::DefaultRange(*c.out), *c.out, options);
            if (!fit.ok) {
                state.SkipWithError(fit.error.c_str());
                return;
            }
            rms.push_back(fit.after.rmsDb);
            within.push_back(fit.after.withinShare);
            before.push_back(fit.before.rmsDb);
            bands.push_back(static_cast<double>(fit.bands.size()));
        }
    }
    state.counters["cases"] = static_cast<double>(rms.size());
    state.counters["median_rms_db"] = Median(rms);
    state.counters["median_within_1db_pct"] = 100.0 * Median(within);
    state.counters["worst_case_rms_db"] = *std::max_element(rms.begin(), rms.end());
    state.counters["median_rms_before_db"] = Median(before);
    state.counters["mean_bands"] = [&] {
        double s = 0;
        for (double b : bands)
            s += b;
        return s / static_cast<double>(bands.size());
    }();
    state.SetLabel(options.searchGrid ? "searched on the grids" : "continuous, rounded afterwards");
}
BENCHMARK(BM_FitQuality)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// One six-band fit, the first woofer of the set.
void BM_SixBandFit(benchmark::State& state) {
    const Case& c = Cases().front();
    const GridRange range = predict::DefaultRange(*c.out);
    for (auto _ : state) {
        const FitResult fit = eqfit::Fit(c.measured, kFlat, range, *c.out, {});
        benchmark::DoNotOptimize(fit.after.rmsDb);
    }
}
BENCHMARK(BM_SixBandFit)->Unit(benchmark::kMillisecond);

} // namespace
