#include "response/Biquad.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// The value of 2 pi the firmware uses for the response grid.
constexpr double kGridTwoPi = 6.2831852;
// 10 / ln 10: the natural logarithm is several times cheaper than log10 here.
constexpr double kDecibelsPerNeperOfPower = 4.342944819032518;

// Squared magnitudes of numerator and denominator of one section at z = e^jw.
inline void SquaredMagnitudes(const NormalisedSection& n, double c, double s, double& num,
                              double& den) {
    const SectionValue v = ValueAt(n, c, s);
    num = v.nr * v.nr + v.ni * v.ni;
    den = v.dr * v.dr + v.di * v.di;
}

// cos w and sin w of every grid frequency. They depend on the grid alone, which callers keep the
// same from one call to the next, so they are worked out once per grid instead of per design.
struct GridTrig {
    ResponseGrid freqs{};
    ResponseGrid cos{};
    ResponseGrid sin{};
    bool filled = false;
};

const GridTrig& TrigOf(const ResponseGrid& freqs) {
    thread_local GridTrig trig;
    // Compared bit for bit: the cache holds exactly what this grid would compute.
    if (trig.filled && std::memcmp(trig.freqs.data(), freqs.data(), sizeof(freqs)) == 0)
        return trig;
    trig.freqs = freqs;
    for (int i = 0; i < kGridPoints; ++i) {
        const double w = GridAngle(freqs[i]);
        trig.cos[i] = std::cos(w);
        trig.sin[i] = std::sin(w);
    }
    trig.filled = true;
    return trig;
}

} // namespace

double GridAngle(double f) {
    return kGridTwoPi * f / kProcessorSampleRate;
}

void EvaluateCascadeDb(const ResponseGrid& freqs, std::span<const Biquad> sections,
                       ResponseGrid& out) {
    std::array<NormalisedSection, kMaxSections> active{};
    int count = 0;
    for (const Biquad& b : sections) {
        if (b.IsPassThrough() || count == kMaxSections)
            continue;
        active[count++] = NormalisedSection::Of(b);
    }
    if (count == 0) {
        out.fill(0.0);
        return;
    }
    // The sum of the sections' 20 log10 sqrt(num / den) is taken as one logarithm of the
    // product, which keeps a 48 dB design cheap enough for every mouse move; where the
    // product leaves the normal range the sections are summed one by one.
    const GridTrig& trig = TrigOf(freqs);
    for (int i = 0; i < kGridPoints; ++i) {
        const double c = trig.cos[i];
        const double s = trig.sin[i];
        double num = 1.0;
        double den = 1.0;
        for (int k = 0; k < count; ++k) {
            double n = 0.0;
            double d = 0.0;
            SquaredMagnitudes(active[k], c, s, n, d);
            num *= n;
            den *= d;
        }
        const double ratio = num / den;
        if (std::isnormal(ratio) && std::isnormal(num) && std::isnormal(den)) {
            out[i] = kDecibelsPerNeperOfPower * std::log(ratio);
            continue;
        }
        double sum = 0.0;
        for (int k = 0; k < count; ++k) {
            double n = 0.0;
            double d = 0.0;
            SquaredMagnitudes(active[k], c, s, n, d);
            sum += 20.0 * std::log10(std::sqrt(n / d));
        }
        out[i] = sum;
    }
}
