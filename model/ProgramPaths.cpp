/*
 * Builds the system view's picture of a program: each input and output becomes a ChannelPath of
 * biquad sections appended from its filters, with a gain factor, a delay in milliseconds and an on
 * flag. FilterSections picks the sections by filter type and returns an empty cascade wherever the
 * filter passes the signal unchanged. Of also copies each output's route and crossover corner
 * settings, and attaches a table that maps every delay position to milliseconds.
 */
#include "model/ProgramPaths.h"

#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ValueScales.h"

#include <algorithm>
#include <array>
#include <cmath>

// SystemPaths' per-channel arrays are indexed by the program's channel numbers, and each output
// appends kFilterCount filters of up to kMaxSections sections each, so these sizes must agree at
// compile time.
static_assert(kSystemInputs == CAudio_InRoute::kCount);
static_assert(kSystemOutputs == CAudio_OutRoute::kCount);
static_assert(CAudio_OutData::kFilterCount * kMaxSections <= ChannelPath::kMaxPathSections);

namespace {

// Polarity 0 means inverted and any other value counts as normal, so Sign gives -1.0 only for 0.
bool Inverted(std::uint8_t polarity) {
    return polarity == 0;
}

double Sign(std::uint8_t polarity) {
    return Inverted(polarity) ? -1.0 : 1.0;
}

CrossoverCorner CornerOf(const CFilter& filter) {
    const Cascade sections = program_paths::FilterSections(filter);
    // An empty cascade, as at an end position or when bypassed, makes any_of false, so the corner
    // reports off.
    const bool on = std::any_of(sections.begin(), sections.end(),
                                [](const Biquad& b) { return !b.IsPassThrough(); });
    return {on, filter.GetFreq(), filter.GetFamily(), filter.GetSlope()};
}

const std::array<double, kDelayPositionMax + 1>& DelayGridMs() {
    // Filled once on first use, with entry p holding DelayToMs(p); each Of call copies the
    // finished table.
    static const std::array<double, kDelayPositionMax + 1> grid = [] {
        std::array<double, kDelayPositionMax + 1> ms{};
        for (int p = 0; p <= kDelayPositionMax; ++p)
            ms[p] = DelayToMs(p);
        return ms;
    }();
    return grid;
}

} // namespace

namespace program_paths {

Cascade FilterSections(const CFilter& filter) {
    const double F = filter.GetFreq();
    switch (filter.GetType()) {
    case kFilterPeak:
    case kFilterLowShelf:
    case kFilterHighShelf: {
        // FreqToIndex gives 240 above the table, where GetFreqIndex alerts and gives 0: both
        // are end positions, and nothing is shown to the operator from here.
        const int index = FreqToIndex(F);
        if (index == kFreqIndexMin || index == kFreqIndexMax || filter.GetBypass() == 1)
            return {};
        if (filter.GetType() == kFilterPeak)
            return {DesignPeak(F, filter.GetGain(), filter.GetQ())};
        return {DesignShelf(filter.GetType(), F, filter.GetGain(), filter.GetSlope())};
    }
    case kFilterHighPass:
        if (F <= FreqTable(kFreqIndexMin))
            return {};
        return DesignHighPass(F, filter.GetFamily(), filter.GetSlope());
    case kFilterLowPass:
        if (F == FreqTable(kFreqIndexMax))
            return {};
        return DesignLowPass(F, filter.GetFamily(), filter.GetSlope());
    default:
        return {};
    }
}

SystemPaths Of(const CAudio_Data& data) {
    SystemPaths paths;
    for (int k = 0; k < kSystemInputs; ++k) {
        const CAudio_InData& in = data.GetIn(k);
        ChannelPath& path = paths.inputs[k];
        for (int b = 0; b < in.GetBandCount(); ++b)
            path.Append(FilterSections(in.GetBand(b)));
        path.factor = Sign(in.GetPolarity());
        path.delayMs = DelayToMs(in.GetDelay());
        paths.inputOn[k] = in.GetOn() != 0;
    }
    for (int o = 0; o < kSystemOutputs; ++o) {
        const CAudio_OutData& out = data.GetOut(o);
        ChannelPath& path = paths.outputs[o];
        for (int b = 0; b < CAudio_OutData::kFilterCount; ++b)
            path.Append(FilterSections(out.GetBand(b)));
        // The gain in dB becomes a linear factor: -6 dB gives about 0.501, and with polarity 0 the
        // factor is about -0.501.
        path.factor = Sign(out.GetPolarity()) * std::pow(10.0, OutputGainToDb(out.GetGain()) / 20.0);
        path.delayMs = DelayToMs(out.GetDelay());
        paths.outputOn[o] = out.GetOn() != 0;
        paths.routes[o] = out.GetRoute();
        paths.settings[o] = {CornerOf(out.GetHighPass()), CornerOf(out.GetLowPass()),
                             out.GetDelay(), Inverted(out.GetPolarity())};
    }
    paths.delayGridMs = DelayGridMs();
    return paths;
}

} // namespace program_paths
