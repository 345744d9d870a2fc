// One cached lookup of every bitmap number from the skin store: what each control's paint pays
// per bitmap once the store has painted it (the fader looks up four parts at every drag move).
#include "platform/CSkinStore.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Every bitmap number the window, its controls and the fader use.
const std::vector<int> kAllBitmaps{144, 145, 223, 128, 132, 133, 134, 135, 136, 138, 140, 141,
                                   142, 143, 146, 147, 177, 188, 189, 196, 197, 198, 199, 200,
                                   201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 214,
                                   215, 216, 217, 218, 219, 221, 222, 226, 227};

void BM_CachedBitmapLookup(benchmark::State& state) {
    const qreal dpr = static_cast<qreal>(state.range(0)) / 100.0;
    CSkinStore store;
    for (const int id : kAllBitmaps)
        store.Bitmap(id, dpr); // painted once, outside the measurement
    for (auto _ : state) {
        for (const int id : kAllBitmaps) {
            QPixmap pm = store.Bitmap(id, dpr);
            benchmark::DoNotOptimize(pm);
        }
    }
    const auto lookups = static_cast<double>(kAllBitmaps.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kAllBitmaps.size()));
    // Time of one lookup.
    state.counters["per_lookup"] = benchmark::Counter(
        lookups, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedBitmapLookup)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The natural size alone, which every Bitmap() asks for.
void BM_NaturalSize(benchmark::State& state) {
    for (auto _ : state)
        for (const int id : kAllBitmaps)
            benchmark::DoNotOptimize(CSkinStore::NaturalSize(id));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kAllBitmaps.size()));
}
BENCHMARK(BM_NaturalSize);

} // namespace
