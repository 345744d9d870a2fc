// Cost of the edit loop's pieces: one filter setter (which recomputes that filter's response)
// and the rebuild of all eight output curves before a redraw.

#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"
#include "response/FilterDesign.h"
#include "response/FilterMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

// The plot of the main window: 815 x 352 pixels at (35, 10).
constexpr Rect kPlot{35, 10, 35 + 815, 10 + 352};
// Frequency index used as the band's centre in the gain bench; the crossover bench steps between
// it and the next index up.
constexpr int kIndex1kHz = 136;
constexpr int kGainPlus3dB = 230;
constexpr int kGainMinus3dB = 170;
constexpr int kQIndexOneOctave = 19;
constexpr int kRouteAllInputs = 15;

// The band is set up once with a fixed type, frequency and Q, so the timed loop pays only for the
// gain setter and whatever response work it triggers; DoNotOptimize on the response keeps that
// work from being dropped.
void BM_EqualiserBandGain(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    CFilter band;
    band.SetRect(kPlot);
    band.SetType(type);
    band.SetFreqIndex(kIndex1kHz);
    band.SetQIndex(kQIndexOneOctave);
    bool up = false;
    for (auto _ : state) {
        // Flipping on every iteration means each SetGainIndex call passes a value different from
        // the previous one, alternating between the +3 and -3 index.
        up = !up;
        band.SetGainIndex(up ? kGainPlus3dB : kGainMinus3dB);
        benchmark::DoNotOptimize(band.GetResponse().data());
        benchmark::ClobberMemory();
    }
    // Any type other than peaking or low shelf is labelled high shelf; only those three types are
    // registered.
    state.SetLabel(type == kFilterPeak       ? "peaking"
                   : type == kFilterLowShelf ? "low shelf"
                                             : "high shelf");
}
BENCHMARK(BM_EqualiserBandGain)->Arg(kFilterPeak)->Arg(kFilterLowShelf)->Arg(kFilterHighShelf);

// Run for every combination in ArgsProduct: 2 types x 3 families x 4 slopes gives 24 cases, each
// timing a one-index frequency change.
void BM_CrossoverFrequency(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const int family = static_cast<int>(state.range(1));
    const int slope = static_cast<int>(state.range(2));
    CFilter xover;
    xover.SetIsEQ(0);
    xover.SetType(type);
    xover.SetRect(kPlot);
    xover.SetFamily(family);
    xover.SetSlope(slope);
    bool up = false;
    for (auto _ : state) {
        up = !up;
        xover.SetFreqIndex(up ? kIndex1kHz + 1 : kIndex1kHz);
        benchmark::DoNotOptimize(xover.GetResponse().data());
        benchmark::ClobberMemory();
    }
    // Indexed directly by the family and slope arguments, so they must cover exactly the values
    // 0..2 and 0..3 given to ArgsProduct.
    static const char* const kFamilies[] = {"Lin-Ril", "Bessel", "ButterW"};
    static const char* const kSlopes[] = {"12dB", "18dB", "24dB", "48dB"};
    state.SetLabel(std::string(type == kFilterHighPass ? "high-pass " : "low-pass ") +
                   kFamilies[family] + " " + kSlopes[slope]);
}
BENCHMARK(BM_CrossoverFrequency)
    ->ArgNames({"type", "family", "slope"})
    ->ArgsProduct({{kFilterHighPass, kFilterLowPass}, {0, 1, 2}, {0, 1, 2, 3}});

// One 48 dB crossover response on the console's grid, design included, against the plain loop
// below: the same per-point formula with nothing but that formula inside the loop.
constexpr double kCrossoverHz[2] = {1000.0, 1010.0};

void BM_Crossover48Response(benchmark::State& state) {
    const int family = static_cast<int>(state.range(0));
    ResponseGrid out;
    int n = 0;
    for (auto _ : state) {
        // ++n & 1 alternates the frequency: n=1 picks 1010 Hz and n=2 picks 1000 Hz, so every call
        // designs a new cascade.
        CalcHighPassResponse(FrequencyTable(), kCrossoverHz[++n & 1], family, kSlope48dB, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Crossover48Response)->Arg(kFamilyLinkwitzRiley)->Arg(kFamilyBessel)->Arg(
    kFamilyButterworth);

// Both designs are built, and each biquad divided through by a0, before timing starts, and cos/sin
// of every grid frequency are tabled, so the timed loop holds only the per-point magnitude
// formula.
void BM_Crossover48PlainLoop(benchmark::State& state) {
    const int family = static_cast<int>(state.range(0));
    struct Normalised {
        double B0, B1, B2, A1, A2;
    };
    std::array<std::array<Normalised, kMaxSections>, 2> designs{};
    for (int d = 0; d < 2; ++d) {
        const Cascade c = DesignHighPass(kCrossoverHz[d], family, kSlope48dB);
        for (int k = 0; k < kMaxSections; ++k) {
            const Biquad& b = c[k];
            designs[d][k] = {b.b0 / b.a0, b.b1 / b.a0, b.b2 / b.a0, b.a1 / b.a0, b.a2 / b.a0};
        }
    }
    ResponseGrid cosw, sinw, out;
    for (int i = 0; i < kGridPoints; ++i) {
        // Angular frequency per sample at a 96 kHz rate, with 6.2831852 as 2 pi.
        const double w = 6.2831852 * FrequencyTable()[i] / 96000.0;
        cosw[i] = std::cos(w);
        sinw[i] = std::sin(w);
    }
    int n = 0;
    for (auto _ : state) {
        const auto& sections = designs[++n & 1];
        for (int i = 0; i < kGridPoints; ++i) {
            const double c = cosw[i];
            const double s = sinw[i];
            double num = 1.0;
            double den = 1.0;
            for (const Normalised& q : sections) {
                // H(z) evaluated at z = e^{jw} after multiplying numerator and denominator by z:
                // B0 z + B1 + B2/z gives real B0 c + B1 + B2 c and imaginary (B0 - B2) s; the unit
                // factor cancels in the magnitude.
                const double nr = q.B0 * c + q.B1 + q.B2 * c;
                const double ni = q.B0 * s - q.B2 * s;
                const double dr = c + q.A1 + q.A2 * c;
                const double di = s - q.A2 * s;
                // Squared magnitudes of all sections are multiplied, so the loop needs one log per
                // point instead of one per section.
                num *= nr * nr + ni * ni;
                den *= dr * dr + di * di;
            }
            // 4.3429... is 10 / ln 10, so this is 10 log10 of a squared-magnitude ratio, the
            // cascade's gain in dB.
            out[i] = 4.342944819032518 * std::log(num / den);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Crossover48PlainLoop)->Arg(kFamilyLinkwitzRiley)->Arg(kFamilyBessel)->Arg(
    kFamilyButterworth);

// Every stage on, every input routed to every output, every band of every channel active and
// both crossovers of every output at 48 dB: the costliest redraw.
void ActivateBands(CEQ& eq, int eqBands, int shift) {
    // First band is a low shelf, last a high shelf, the rest peaking; with b=2 and shift=1 the
    // frequency index is 101. Odd bands get +3 dB, even bands -3 dB.
    for (int b = 0; b < eqBands; ++b) {
        CFilter& band = eq.GetAt(b);
        band.SetType(b == 0 ? kFilterLowShelf : b == eqBands - 1 ? kFilterHighShelf : kFilterPeak);
        band.SetFreqIndex(20 + 40 * b + shift);
        band.SetQIndex(kQIndexOneOctave);
        band.SetGainIndex(b % 2 ? kGainPlus3dB : kGainMinus3dB);
        band.SetBypass(0);
    }
}

// Turns on every curve flag, all input bands, full routing and both 48 dB crossovers (slope
// argument 3) per output, with families cycling 0, 1, 2; output 7 gets high-pass index 67 and
// low-pass 193. The plot rectangles are set last, after all filters are configured.
void FillBusyProgram(CAudio_Data& program) {
    program.SetCurveInEQ(1);
    program.SetCurveOutEQ(1);
    program.SetCurveGain(1);
    program.SetCurveXover(1);
    for (int i = 0; i < program.GetInCount(); ++i)
        ActivateBands(program.GetIn(i).GetEQ(), program.GetIn(i).GetBandCount(), i);
    for (int o = 0; o < program.GetOutCount(); ++o) {
        CAudio_OutData& out = program.GetOut(o);
        out.SetRoute(kRouteAllInputs);
        out.SetGain(kOutputGainZeroDb + 30);
        out.SetCurveVisible(1);
        ActivateBands(out.GetEQ(), out.GetHighPassIndex(), o);
        for (CFilter* xover : {&out.GetHighPass(), &out.GetLowPass()}) {
            xover->SetEnabled(1);
            xover->SetFamily(o % 3);
            xover->SetSlope(3);
        }
        out.GetHighPass().SetFreqIndex(60 + o);
        out.GetLowPass().SetFreqIndex(200 - o);
    }
    for (int i = 0; i < program.GetInCount(); ++i)
        program.GetIn(i).GetEQ().SetRect(kPlot);
    for (int o = 0; o < program.GetOutCount(); ++o)
        program.GetOut(o).GetEQ().SetRect(kPlot);
    program.SetCurveRect(kPlot);
}

void BM_AllOutputCurves(benchmark::State& state) {
    CAudio_Data program;
    FillBusyProgram(program);
    for (auto _ : state) {
        // Rebuilds all output curves in one call; the program is built once outside the loop, so
        // only the rebuild is timed.
        program.CalcChannelCurves();
        benchmark::DoNotOptimize(program.GetChannelCurve(7).data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AllOutputCurves);

// The same eight curves one output at a time, each summing its inputs' curves afresh.
void BM_EachOutputCurve(benchmark::State& state) {
    CAudio_Data program;
    FillBusyProgram(program);
    for (auto _ : state) {
        // Rebuilds each output separately for comparison with the single CalcChannelCurves call
        // above.
        for (int o = 0; o < program.GetOutCount(); ++o)
            program.CalcChannelCurve(o);
        benchmark::DoNotOptimize(program.GetChannelCurve(7).data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EachOutputCurve);

} // namespace
