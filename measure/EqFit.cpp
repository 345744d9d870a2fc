/*
 * Fits the parametric equaliser bands of one output to a target. Fit turns each valid measured
 * point in range into the level the fitted bands should add there. FitContinuous then adds bands
 * greedily: each new band tries peak and shelf starting points placed alone by NLopt's BOBYQA, and
 * after each addition all bands are refined together. Snap rounds the bands to the processor's
 * index scales, and SearchGrid can refine them further on those scales. The error ignores a
 * constant level offset and adds a penalty for total boost above the limit. Apply writes the bands
 * into the chosen slots and sets unused slots to 0 dB.
 */
#include "measure/EqFit.h"

#include "measure/Prediction.h"
#include "response/FilterMath.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace eqfit {

namespace {

using Grid = std::array<double, kFreqPoints>;

// Fitted bands stay one position inside each end, because the end positions mark a band as off
// (see IsFree).
constexpr int kFirstBandIndex = kFreqIndexMin + 1; // the end positions switch a band off
constexpr int kLastBandIndex = kFreqIndexMax - 1;
constexpr double kGainStepDb = 0.1;
constexpr double kQStep = 0.05;
// A band that lowers the mean squared error by less than this (dB squared) is not worth a slot.
constexpr double kMinGain = 1e-4;
// Continuous stages: evaluations for one band placed alone, and per variable when all are
// refined together.
constexpr int kPlaceEvaluations = 200;
constexpr int kRefineEvaluationsPerVariable = 60;
constexpr int kMaxSweeps = 200;
constexpr double kStartQ = 0.5;
// Weight of every dB² the bands together boost beyond the limit, at any table frequency: bands
// stacked against a driver's roll-off would otherwise each keep the limit and add up past it.
constexpr double kBoostPenalty = 100.0;

// The points the fit looks at and what the bands should add there (up to a level offset).
struct Problem {
    std::vector<int> index;
    std::vector<double> want;
    double maxBoostDb = 0.0; // what the bands may add together, anywhere
};

// Subtracting the mean difference makes a constant offset cost nothing: eq 2, 2 against want 0, 0
// gives mean 2 and error 0. The boost penalty covers every table frequency, not only the fitted
// points.
double MeanSquare(const Problem& p, const Grid& eq) {
    const std::size_t n = p.index.size();
    double mean = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        mean += eq[p.index[k]] - p.want[k];
    mean /= static_cast<double>(n);
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double d = eq[p.index[k]] - p.want[k] - mean;
        sum += d * d;
    }
    double excess = 0.0;
    for (const double db : eq) {
        const double over = db - p.maxBoostDb;
        if (over > 0.0)
            excess += over * over;
    }
    // Bands that add 8 dB at one frequency against a 6 dB limit add 100 × 2² = 400 to the error.
    return sum / static_cast<double>(n) + kBoostPenalty * excess;
}

struct Limits {
    double lowLog2f, highLog2f;
    double minGain, maxGain;
    double minQ, maxQ;
    int minGainIndex, maxGainIndex;
    int minQIndex, maxQIndex;
};

struct SmoothBand {
    int type = kFilterPeak;
    int slope = 0;
    double log2f = 10.0;
    double gain = 0.0;
    double q = kStartQ;
    // A peak moves frequency, gain and Q; a shelf moves only frequency and gain. This count
    // matches the order of values that RunStage packs and Unpack reads.
    int Variables() const { return type == kFilterPeak ? 3 : 2; }
};

void ResponseOf(const SmoothBand& b, Grid& out) {
    const double f = std::exp2(b.log2f);
    if (b.type == kFilterPeak)
        CalcPeakResponse(FrequencyTable(), f, b.gain, b.q, out);
    else
        CalcShelfResponse(FrequencyTable(), b.type, f, b.gain, b.slope, out);
}

// A band at the 0 dB gain code adds nothing, whatever its other fields hold.
void ResponseOf(const FitBand& b, Grid& out) {
    if (b.gainIndex == kGainCodeZeroDb) {
        out.fill(0.0);
        return;
    }
    const double f = FreqTable(b.freqIndex);
    const double g = GainIndexToDb(b.gainIndex);
    if (b.type == kFilterPeak)
        CalcPeakResponse(FrequencyTable(), f, g, QIndexToQ(b.qIndex), out);
    else
        CalcShelfResponse(FrequencyTable(), b.type, f, g, b.slope, out);
}

void Add(Grid& sum, const Grid& r, double sign = 1.0) {
    for (int i = 0; i < kFreqPoints; ++i)
        sum[i] += sign * r[i];
}

// NLopt over some of the bands, the others held in `fixed`.
struct Stage {
    const Problem* problem;
    const Limits* limits;
    const Grid* fixed;
    std::vector<SmoothBand>* bands;
    std::vector<std::size_t> moving;
};

// Reads x in the order RunStage packs it: log2 of the frequency, the gain, then Q for peaks only.
void Unpack(const Stage& s, const double* x) {
    for (std::size_t m : s.moving) {
        SmoothBand& b = (*s.bands)[m];
        b.log2f = *x++;
        b.gain = *x++;
        if (b.type == kFilterPeak)
            b.q = *x++;
    }
}

// Each evaluation writes x into the moving bands and sums their responses on top of the fixed
// part.
double StageObjective(unsigned, const double* x, double*, void* data) {
    const Stage& s = *static_cast<const Stage*>(data);
    Unpack(s, x);
    Grid sum = *s.fixed;
    Grid r{};
    for (std::size_t m : s.moving) {
        ResponseOf((*s.bands)[m], r);
        Add(sum, r);
    }
    return MeanSquare(*s.problem, sum);
}

using Optimiser = std::unique_ptr<std::remove_pointer_t<nlopt_opt>, decltype(&nlopt_destroy)>;

double RunStage(Stage& s, int evaluationsPerVariable, int minEvaluations) {
    std::vector<double> x, lo, hi, step;
    const Limits& L = *s.limits;
    for (std::size_t m : s.moving) {
        const SmoothBand& b = (*s.bands)[m];
        // The starting values are clamped into the bounds, because NLopt expects the initial point
        // to lie inside them.
        x.push_back(std::clamp(b.log2f, L.lowLog2f, L.highLog2f));
        lo.push_back(L.lowLog2f);
        hi.push_back(L.highLog2f);
        step.push_back(0.25);
        x.push_back(std::clamp(b.gain, L.minGain, L.maxGain));
        lo.push_back(L.minGain);
        hi.push_back(L.maxGain);
        step.push_back(1.0);
        if (b.type == kFilterPeak) {
            x.push_back(std::clamp(b.q, L.minQ, L.maxQ));
            lo.push_back(L.minQ);
            hi.push_back(L.maxQ);
            step.push_back(0.1);
        }
    }
    const auto n = static_cast<unsigned>(x.size());
    // BOBYQA needs room to move in every variable; a limit pinned to one value is held instead.
    for (unsigned k = 0; k < n; ++k)
        if (hi[k] - lo[k] < 1e-9)
            hi[k] = lo[k] + 1e-9;
    Optimiser opt(nlopt_create(NLOPT_LN_BOBYQA, n), &nlopt_destroy);
    nlopt_set_lower_bounds(opt.get(), lo.data());
    nlopt_set_upper_bounds(opt.get(), hi.data());
    nlopt_set_initial_step(opt.get(), step.data());
    nlopt_set_min_objective(opt.get(), &StageObjective, &s);
    nlopt_set_xtol_rel(opt.get(), 1e-5);
    // Placing one band passes 0 per variable and a floor of 200, so it gets 200 evaluations.
    // Refining three peaks (9 variables) gets 9 × 60 = 540.
    nlopt_set_maxeval(opt.get(), std::max(minEvaluations, evaluationsPerVariable * static_cast<int>(n)));
    double best = 0.0;
    const nlopt_result rc = nlopt_optimize(opt.get(), x.data(), &best);
    // When NLopt reports failure, its best value is not relied on; the error is recomputed at the
    // x it returned.
    if (rc < 0)
        best = StageObjective(n, x.data(), nullptr, &s);
    // The last objective call may have been at some other point, so the returned x is written back
    // into the bands.
    Unpack(s, x.data());
    return best;
}

Grid SumOf(const std::vector<SmoothBand>& bands, std::size_t except = SIZE_MAX) {
    Grid sum{};
    Grid r{};
    for (std::size_t k = 0; k < bands.size(); ++k) {
        if (k == except)
            continue;
        ResponseOf(bands[k], r);
        Add(sum, r);
    }
    return sum;
}

// Starting points for the next band: a peak on the worst excess and on the worst lack, and the
// two shelves of both slopes at the ends of the range.
std::vector<SmoothBand> Candidates(const Problem& p, const Grid& eq) {
    // r is what is still wanted beyond the current bands, with its mean removed to match
    // MeanSquare. The peak candidates start at the largest and smallest residual, with that
    // residual as their gain.
    const std::size_t n = p.index.size();
    std::vector<double> r(n);
    double mean = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        mean += p.want[k] - eq[p.index[k]];
    mean /= static_cast<double>(n);
    for (std::size_t k = 0; k < n; ++k)
        r[k] = p.want[k] - eq[p.index[k]] - mean;
    const auto hiK = static_cast<std::size_t>(std::max_element(r.begin(), r.end()) - r.begin());
    const auto loK = static_cast<std::size_t>(std::min_element(r.begin(), r.end()) - r.begin());
    // The shelves start from the mean residual of the lowest and highest quarter of the points: 40
    // points give 10 at each end, and fewer than 8 points give 1.
    const std::size_t quarter = std::max<std::size_t>(1, n / 4);
    double lowMean = 0.0, highMean = 0.0;
    for (std::size_t k = 0; k < quarter; ++k) {
        lowMean += r[k];
        highMean += r[n - 1 - k];
    }
    lowMean /= static_cast<double>(quarter);
    highMean /= static_cast<double>(quarter);
    // Adding 1 to log2 doubles the frequency, so the shelves start one octave inside the fitted
    // points.
    const double lowF = std::log2(FreqTable(p.index.front())) + 1.0;
    const double highF = std::log2(FreqTable(p.index.back())) - 1.0;
    std::vector<SmoothBand> c;
    c.push_back({kFilterPeak, 0, std::log2(FreqTable(p.index[hiK])), r[hiK], kStartQ});
    c.push_back({kFilterPeak, 0, std::log2(FreqTable(p.index[loK])), r[loK], kStartQ});
    for (int slope : {0, 1}) {
        c.push_back({kFilterLowShelf, slope, lowF, lowMean, kStartQ});
        c.push_back({kFilterHighShelf, slope, highF, highMean, kStartQ});
    }
    return c;
}

std::vector<SmoothBand> FitContinuous(const Problem& p, const Limits& L, int count) {
    std::vector<SmoothBand> bands;
    // The baseline is the error with no bands at all.
    double current = MeanSquare(p, Grid{});
    for (int k = 0; k < count; ++k) {
        const Grid fixed = SumOf(bands);
        SmoothBand best;
        // A candidate is kept only if it beats the current error, so best stays unused when none
        // does.
        double bestErr = current;
        for (const SmoothBand& start : Candidates(p, fixed)) {
            std::vector<SmoothBand> one{start};
            Stage s{&p, &L, &fixed, &one, {0}};
            const double err = RunStage(s, 0, kPlaceEvaluations);
            if (err < bestErr) {
                bestErr = err;
                best = one.front();
            }
        }
        // Stops early when even the best new band gains less than kMinGain, so fewer than count
        // bands can come back.
        if (current - bestErr < kMinGain)
            break;
        bands.push_back(best);
        const Grid none{};
        // Refining uses an empty fixed part with every band moving.
        Stage all{&p, &L, &none, &bands, {}};
        for (std::size_t m = 0; m < bands.size(); ++m)
            all.moving.push_back(m);
        current = RunStage(all, kRefineEvaluationsPerVariable, 0);
    }
    return bands;
}

FitBand Snap(const SmoothBand& b, const Limits& L) {
    FitBand g;
    g.type = b.type;
    g.slope = b.slope;
    // The frequency is clamped to the inner positions, so rounding can never switch a band off. Q
    // 0.5 gives index round(0.5 / 0.05 - 1) = 9.
    g.freqIndex = std::clamp(FreqToIndex(std::exp2(b.log2f)), kFirstBandIndex, kLastBandIndex);
    g.gainIndex = std::clamp(GainCode(b.gain), L.minGainIndex, L.maxGainIndex);
    g.qIndex = std::clamp(static_cast<int>(std::lround(b.q / kQStep - 1.0)), L.minQIndex, L.maxQIndex);
    return g;
}

bool Allowed(const FitBand& b, const Limits& L) {
    return b.freqIndex >= kFirstBandIndex && b.freqIndex <= kLastBandIndex &&
           b.gainIndex >= L.minGainIndex && b.gainIndex <= L.maxGainIndex &&
           b.qIndex >= L.minQIndex && b.qIndex <= L.maxQIndex;
}

// Steps on the processor's own scales, singly and in pairs; coordinate descent over them until
// no step lowers the error.
void SearchGrid(const Problem& p, const Limits& L, std::vector<FitBand>& bands) {
    struct Move {
        int df, dg, dq, slope;
    };
    // The moves are single steps in frequency (1, 2, 3, 6), gain (1, 2, 5, 10, 20) and Q (1, 2,
    // 4), diagonal pairs of ±1, and a slope toggle.
    std::vector<Move> moves;
    for (int d : {1, 2, 3, 6}) {
        moves.push_back({d, 0, 0, 0});
        moves.push_back({-d, 0, 0, 0});
    }
    for (int d : {1, 2, 5, 10, 20}) {
        moves.push_back({0, d, 0, 0});
        moves.push_back({0, -d, 0, 0});
    }
    for (int d : {1, 2, 4}) {
        moves.push_back({0, 0, d, 0});
        moves.push_back({0, 0, -d, 0});
    }
    for (int a : {1, -1})
        for (int b : {1, -1}) {
            moves.push_back({a, b, 0, 0});
            moves.push_back({a, 0, b, 0});
            moves.push_back({0, a, b, 0});
        }
    moves.push_back({0, 0, 0, 1});

    std::vector<Grid> resp(bands.size());
    Grid sum{};
    for (std::size_t k = 0; k < bands.size(); ++k) {
        ResponseOf(bands[k], resp[k]);
        Add(sum, resp[k]);
    }
    double current = MeanSquare(p, sum);
    Grid trial{};
    Grid r{};
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool improved = false;
        for (std::size_t k = 0; k < bands.size(); ++k) {
            Grid others = sum;
            Add(others, resp[k], -1.0);
            for (const Move& m : moves) {
                FitBand c = bands[k];
                c.freqIndex += m.df;
                c.gainIndex += m.dg;
                // A shelf has no Q, so Q moves are skipped for it rather than tried as a copy of
                // another move.
                if (c.type == kFilterPeak)
                    c.qIndex += m.dq;
                else if (m.dq != 0)
                    continue;
                if (m.slope != 0) {
                    if (c.type == kFilterPeak)
                        continue;
                    c.slope = 1 - c.slope;
                }
                if (!Allowed(c, L))
                    continue;
                ResponseOf(c, r);
                trial = others;
                Add(trial, r);
                const double err = MeanSquare(p, trial);
                // Only a gain larger than 1e-12 counts, so rounding noise cannot keep a sweep
                // going. Once a move is taken, `others` is rebuilt from the new sum.
                if (err < current - 1e-12) {
                    current = err;
                    bands[k] = c;
                    resp[k] = r;
                    sum = trial;
                    others = sum;
                    Add(others, resp[k], -1.0);
                    improved = true;
                }
            }
        }
        // The search ends after a sweep with no accepted move, or after kMaxSweeps sweeps.
        if (!improved)
            break;
    }
}

void SetBand(CFilter& f, const FitBand& b) {
    f.SetType(b.type);
    f.SetSlope(b.slope);
    f.SetQIndex(b.qIndex);
    f.SetFreqIndex(b.freqIndex);
    // Last: a gain other than 0 dB also clears the bypass flag.
    f.SetGainIndex(b.gainIndex);
}

CFilter MakeBand(const FitBand& b) {
    CFilter f;
    SetBand(f, b);
    return f;
}

std::string Validate(const FitOptions& o) {
    if (o.bands < 1 || o.bands > CAudio_OutData::kBandCount)
        return "the number of bands must be 1.." + std::to_string(CAudio_OutData::kBandCount);
    // Written as negated ranges so that a NaN limit fails the check too.
    if (!(o.maxBoostDb >= 0.0 && o.maxBoostDb <= 20.0) || !(o.maxCutDb >= 0.0 && o.maxCutDb <= 20.0))
        return "boost and cut limits must lie within 0..20 dB";
    if (o.minQIndex < 0 || o.maxQIndex > kQIndexMax || o.minQIndex > o.maxQIndex)
        return "the Q limits must lie within 0.05..3.00, the lower first";
    return {};
}

} // namespace

bool IsFree(const CFilter& band) {
    const int index = band.GetFreqIndex();
    return band.GetBypass() == 1 || index == kFreqIndexMin || index == kFreqIndexMax ||
           band.GetGainCode() == kGainCodeZeroDb;
}

FitResult Fit(const GridCurve& measured, const std::array<double, kFreqPoints>& target,
              const GridRange& range, const CAudio_OutData& out, const FitOptions& options) {
    FitResult result;
    result.range = range;
    if (std::string why = Validate(options); !why.empty()) {
        result.error = why;
        return result;
    }
    std::vector<int> slots;
    predict::BandMask skip{};
    for (int b = 0; b < CAudio_OutData::kBandCount; ++b) {
        // With replaceBands every band becomes a slot. The skip mask keeps the slot bands out of
        // the kept settings the fit works around.
        if (options.replaceBands || IsFree(out.GetBand(b))) {
            slots.push_back(b);
            skip[b] = true;
        }
    }
    if (slots.empty()) {
        result.error = "every equaliser band of the output is in use (refit them with the replace "
                       "option)";
        return result;
    }
    const int points = grid::CountValid(measured, range);
    if (points < kMinPoints) {
        result.error = "only " + std::to_string(points) + " measured points lie in the range; " +
                       std::to_string(kMinPoints) + " are needed";
        return result;
    }
    // The before figures come from predicting the output with its current settings.
    result.before = figures::Compute(predict::Predict(measured, out), target, range);

    // The fit works on what the kept settings leave to the bands.
    const auto kept = predict::OutputSettingsDb(out, skip);
    Problem problem;
    problem.maxBoostDb = options.maxBoostDb;
    for (int i = range.first; i <= range.last; ++i) {
        if (!measured.valid[i])
            continue;
        problem.index.push_back(i);
        // A target of 0 dB, a measurement of -3 dB and kept settings of +1 dB leave 2 dB for the
        // bands to add.
        problem.want.push_back(target[i] - measured.db[i] - kept[i]);
    }
    Limits L{};
    // Band frequencies may reach one octave beyond each end of the range, but never past the inner
    // band positions.
    L.lowLog2f = std::log2(std::max(FreqTable(kFirstBandIndex), range.LowHz() / 2.0));
    L.highLog2f = std::log2(std::min(FreqTable(kLastBandIndex), range.HighHz() * 2.0));
    L.minGainIndex = GainCode(-options.maxCutDb);
    L.maxGainIndex = GainCode(options.maxBoostDb);
    L.minGain = GainIndexToDb(L.minGainIndex);
    L.maxGain = GainIndexToDb(L.maxGainIndex);
    L.minQIndex = options.minQIndex;
    L.maxQIndex = options.maxQIndex;
    L.minQ = QIndexToQ(L.minQIndex);
    L.maxQ = QIndexToQ(L.maxQIndex);

    // No more bands are fitted than there are slots to hold them.
    const int count = std::min(options.bands, static_cast<int>(slots.size()));
    std::vector<FitBand> bands;
    for (const SmoothBand& b : FitContinuous(problem, L, count))
        bands.push_back(Snap(b, L));
    if (options.searchGrid)
        SearchGrid(problem, L, bands);
    // Bands that snapped to 0 dB would do nothing and are dropped. The rest are sorted by
    // frequency, so they fill the slots from the lowest frequency up.
    std::erase_if(bands, [](const FitBand& b) { return b.gainIndex == kGainCodeZeroDb; });
    std::sort(bands.begin(), bands.end(),
              [](const FitBand& a, const FitBand& b) { return a.freqIndex < b.freqIndex; });
    for (std::size_t k = 0; k < bands.size(); ++k)
        bands[k].slot = slots[k];
    // Leftover slots that still hold an active band are listed for clearing; free ones are left as
    // they are.
    for (std::size_t k = bands.size(); k < slots.size(); ++k)
        if (!IsFree(out.GetBand(slots[k])))
            result.clearedSlots.push_back(slots[k]);

    // The report is taken from the model's own filters as they will be set.
    GridCurve after = measured;
    // The after curve is the measurement plus the new bands plus the kept settings, all as the
    // model will set them.
    for (const FitBand& b : bands)
        Add(after.db, MakeBand(b).GetResponse());
    for (int i = 0; i < kFreqPoints; ++i)
        after.db[i] += kept[i];
    result.after = figures::Compute(after, target, range);
    result.bands = std::move(bands);
    result.ok = true;
    return result;
}

// A failed fit has no bands and no cleared slots, so applying it leaves the output unchanged.
void Apply(const FitResult& fit, CAudio_OutData& out) {
    for (const FitBand& b : fit.bands)
        SetBand(out.GetBand(b.slot), b);
    // Clearing sets only the gain to the 0 dB code, which is enough for IsFree to count the band
    // as free.
    for (int slot : fit.clearedSlots)
        out.GetBand(slot).SetGainIndex(kGainCodeZeroDb);
}

} // namespace eqfit
