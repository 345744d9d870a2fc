/*
 * Predicts what an output's settings do to a measurement. Each filter's response is recomputed
 * from a copy, and the enabled crossover filters, the unmasked equaliser bands and the output gain
 * are summed in dB; Predict adds that sum to each valid measured point. DefaultRange uses the
 * crossover sum alone to find the passband.
 */
#include "measure/Prediction.h"

namespace predict {

namespace {

constexpr double kPassbandDropDb = -1.0;
constexpr double kOutputGainStepDb = 0.1;

// Responses are not part of a program file: a loaded program's filters are recomputed here.
CFilter::Response Recomputed(const CFilter& band) {
    // The response is computed on a copy because the output's filter is const here and stays
    // unchanged.
    CFilter copy = band;
    copy.CalcResponse();
    return copy.GetResponse();
}

std::array<double, kFreqPoints> CrossoverDb(const CAudio_OutData& out) {
    std::array<double, kFreqPoints> sum{};
    for (const CFilter* f : {&out.GetHighPass(), &out.GetLowPass()}) {
        if (!f->GetEnabled())
            continue;
        const CFilter::Response r = Recomputed(*f);
        for (int i = 0; i < kFreqPoints; ++i)
            sum[i] += r[i];
    }
    return sum;
}

} // namespace

std::array<double, kFreqPoints> OutputSettingsDb(const CAudio_OutData& out, const BandMask& skip) {
    std::array<double, kFreqPoints> sum = CrossoverDb(out);
    for (int b = 0; b < CAudio_OutData::kBandCount; ++b) {
        if (skip[b])
            continue;
        const CFilter::Response r = Recomputed(out.GetBand(b));
        for (int i = 0; i < kFreqPoints; ++i)
            sum[i] += r[i];
    }
    // The gain code counts 0.1 dB steps from kOutputGainZeroDb, so a code 12 above it adds 1.2 dB.
    const double gain = (out.GetGain() - kOutputGainZeroDb) * kOutputGainStepDb;
    for (double& v : sum)
        v += gain;
    return sum;
}

GridCurve Predict(const GridCurve& measured, const CAudio_OutData& out) {
    const auto settings = OutputSettingsDb(out);
    GridCurve p = measured;
    for (int i = 0; i < kFreqPoints; ++i)
        p.db[i] = measured.valid[i] ? measured.db[i] + settings[i] : 0.0;
    return p;
}

GridRange DefaultRange(const CAudio_OutData& out) {
    const auto xover = CrossoverDb(out);
    GridRange full;
    // Limits far beyond hearing give the whole table range between 20 Hz and 20 kHz.
    grid::RangeFromHz(0.0, 1.0e9, full);
    // The passband around the crossover's best point.
    int peak = full.first;
    for (int i = full.first; i <= full.last; ++i)
        if (xover[i] > xover[peak])
            peak = i;
    GridRange r{peak, peak};
    // Grows outward while each neighbour is within 1 dB of the peak: with the peak at 0 dB, a
    // point at -1.2 dB stops it.
    while (r.first > full.first && xover[r.first - 1] >= xover[peak] + kPassbandDropDb)
        --r.first;
    while (r.last < full.last && xover[r.last + 1] >= xover[peak] + kPassbandDropDb)
        ++r.last;
    return r;
}

} // namespace predict
