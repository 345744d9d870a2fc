#include "response/ChannelPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Plain products and quotients: std::complex's operators check every result for NaN and
// divide through a library call, which is most of the cost of a rebuild on the fine grid.
struct Pair {
    double re, im;
};

inline Pair Mul(Pair a, Pair b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

inline Pair Div(Pair a, Pair b) {
    const double n = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / n, (a.im * b.re - a.re * b.im) / n};
}

bool IsNormal(Pair v) {
    return std::isnormal(v.re * v.re + v.im * v.im);
}

// Section after section over the whole grid, so that the inner loop has no branch and
// vectorises; the quotient once per point at the end.
void Multiply(const FrequencyGrid& grid, std::span<const NormalisedSection> active,
              ComplexCurve& out) {
    const int n = grid.Size();
    thread_local std::vector<double> nr, ni, dr, di;
    nr.assign(n, 1.0);
    ni.assign(n, 0.0);
    dr.assign(n, 1.0);
    di.assign(n, 0.0);
    const double* cosw = grid.Cos().data();
    const double* sinw = grid.Sin().data();
    double* __restrict pnr = nr.data();
    double* __restrict pni = ni.data();
    double* __restrict pdr = dr.data();
    double* __restrict pdi = di.data();
    for (const NormalisedSection& section : active) {
#pragma GCC ivdep
        for (int i = 0; i < n; ++i) {
            const SectionValue v = ValueAt(section, cosw[i], sinw[i]);
            const Pair num = Mul({pnr[i], pni[i]}, {v.nr, v.ni});
            const Pair den = Mul({pdr[i], pdi[i]}, {v.dr, v.di});
            pnr[i] = num.re;
            pni[i] = num.im;
            pdr[i] = den.re;
            pdi[i] = den.im;
        }
    }
    for (int i = 0; i < n; ++i) {
        const Pair num{nr[i], ni[i]};
        const Pair den{dr[i], di[i]};
        Pair h;
        if (IsNormal(num) && IsNormal(den)) {
            h = Div(num, den);
        } else {
            // Deep in a stop band the products leave the normal range: one section at a time.
            h = {1.0, 0.0};
            for (const NormalisedSection& section : active) {
                const SectionValue v = ValueAt(section, cosw[i], sinw[i]);
                h = Mul(h, Div({v.nr, v.ni}, {v.dr, v.di}));
            }
        }
        const Pair r = Mul({out[i].real(), out[i].imag()}, h);
        out[i] = {r.re, r.im};
    }
}

} // namespace

void ChannelPath::Append(std::span<const Biquad> cascade) {
    for (const Biquad& b : cascade) {
        if (!b.IsPassThrough() && count < kMaxPathSections)
            sections[count++] = b;
    }
}

void EvaluateCascade(const FrequencyGrid& grid, std::span<const Biquad> sections,
                     ComplexCurve& out) {
    out.assign(grid.Size(), Complex(1.0));
    std::array<NormalisedSection, ChannelPath::kMaxPathSections> active{};
    int count = 0;
    for (const Biquad& b : sections) {
        if (!b.IsPassThrough() && count < ChannelPath::kMaxPathSections)
            active[count++] = NormalisedSection::Of(b);
    }
    if (count > 0)
        Multiply(grid, std::span(active.data(), count), out);
}

void DelayTurn(const FrequencyGrid& grid, double delayMs, ComplexCurve& out) {
    out.resize(grid.Size());
    for (int i = 0; i < grid.Size(); ++i)
        out[i] = delayMs == 0.0 ? Complex(1.0) : std::polar(1.0, -grid.RadiansPerMs(i) * delayMs);
}

void ApplyFactorAndTurn(double factor, const ComplexCurve& turn, ComplexCurve& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Pair r = Mul({out[i].real(), out[i].imag()},
                           {factor * turn[i].real(), factor * turn[i].imag()});
        out[i] = {r.re, r.im};
    }
}

void EvaluatePath(const FrequencyGrid& grid, const ChannelPath& path, ComplexCurve& out) {
    EvaluateCascade(grid, std::span(path.sections.data(), path.count), out);
    thread_local ComplexCurve turn;
    DelayTurn(grid, path.delayMs, turn);
    ApplyFactorAndTurn(path.factor, turn, out);
}

double LevelDb(Complex h) {
    const double power = std::norm(h);
    if (std::isnormal(power))
        return std::max(kFloorDb, 10.0 * std::log10(power));
    // The square left the range of a double: the magnitude itself may not have.
    const double magnitude = std::abs(h);
    if (!(magnitude > 0.0))
        return kFloorDb;
    return std::clamp(20.0 * std::log10(magnitude), kFloorDb, -kFloorDb);
}

double PhaseDegrees(Complex h) {
    return std::arg(h) * 180.0 / std::numbers::pi;
}
