// Cost of the system view: the coherent sum of the outputs one input feeds, rebuilt on the
// fine grid at every step of a drag, and one junction's polarity and delay suggestion.

#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ProgramPaths.h"
#include "model/ValueScales.h"
#include "response/FilterMath.h"
#include "response/Junctions.h"
#include "response/SystemView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kGainPlus3dB = 230;
constexpr int kQIndexOneOctave = 19;
// 5 ms on the delay grid: the search then has its full reach on both sides.
constexpr int kDelay5ms = 238;

// Input A with two equaliser bands feeds all eight outputs, each with two bands, a delay and
// a crossover pair of the given slope: the most a rebuild of one input can meet short of
// every band on.
std::unique_ptr<CAudio_Data> EightWay(int slope) {
    auto data = std::make_unique<CAudio_Data>();
    for (int b = 0; b < 2; ++b) {
        data->GetIn(0).GetBand(b).SetFreqIndex(60 + 80 * b);
        data->GetIn(0).GetBand(b).SetGainIndex(kGainPlus3dB);
    }
    for (int o = 0; o < data->GetOutCount(); ++o) {
        CAudio_OutData& out = data->GetOut(o);
        out.SetRoute(0x1);
        out.SetDelay(10 * o);
        for (int b = 0; b < 2; ++b) {
            out.GetBand(b).SetFreqIndex(40 + 25 * o + 10 * b);
            out.GetBand(b).SetGainIndex(kGainPlus3dB);
            out.GetBand(b).SetQIndex(kQIndexOneOctave);
        }
        for (CFilter* f : {&out.GetHighPass(), &out.GetLowPass()})
            f->SetSlope(slope);
        out.GetHighPass().SetFreqIndex(20 + 25 * o);
        out.GetLowPass().SetFreqIndex(45 + 25 * o);
    }
    return data;
}

void BM_SystemViewRebuild(benchmark::State& state) {
    const int slope = static_cast<int>(state.range(0));
    const auto data = EightWay(slope);
    SystemView view;
    for (auto _ : state) {
        view.Rebuild(program_paths::Of(*data), 0);
        benchmark::DoNotOptimize(view.Sum().data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string("one input, eight outputs, ") +
                   (slope == kSlope48dB ? "48" : "24") + " dB crossovers, 1/48 octave");
}
BENCHMARK(BM_SystemViewRebuild)->Arg(kSlope24dB)->Arg(kSlope48dB)->Unit(benchmark::kMicrosecond);

// The first rebuild of a view: every path's delay term computed too, as after a delay edit.
void BM_SystemViewFirstBuild(benchmark::State& state) {
    const auto data = EightWay(kSlope24dB);
    for (auto _ : state) {
        SystemView view;
        view.Rebuild(program_paths::Of(*data), 0);
        benchmark::DoNotOptimize(view.Sum().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SystemViewFirstBuild)->Unit(benchmark::kMicrosecond);

void BM_JunctionSuggestion(benchmark::State& state) {
    auto data = std::make_unique<CAudio_Data>();
    for (int o = 0; o < data->GetOutCount(); ++o)
        data->GetOut(o).SetRoute(o < 2 ? 0x1 : 0x0);
    for (CFilter* f : {&data->GetOut(0).GetLowPass(), &data->GetOut(1).GetHighPass()}) {
        f->SetSlope(kSlope24dB);
        f->SetFreqIndex(FreqToIndex(1000.0));
    }
    data->GetOut(0).SetDelay(kDelay5ms);
    data->GetOut(1).SetDelay(kDelay5ms + 24);
    const SystemPaths paths = program_paths::Of(*data);
    for (auto _ : state) {
        const JunctionSuggestion s = junctions::Suggest(paths, 0, 0, 1);
        benchmark::DoNotOptimize(s.reached.deviationDb);
    }
    state.SetLabel("both outputs, +-5 ms of the delay grid, two polarities");
}
BENCHMARK(BM_JunctionSuggestion)->Unit(benchmark::kMillisecond);

} // namespace
