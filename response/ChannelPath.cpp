#include "response/ChannelPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The very numbers the magnitude curves take the logarithm of, as complex values.
inline void SectionAt(const NormalisedSection& n, double c, double s, Complex& num, Complex& den) {
    const SectionValue v = ValueAt(n, c, s);
    num = {v.nr, v.ni};
    den = {v.dr, v.di};
}

bool IsNormal(Complex v) {
    return std::isnormal(std::norm(v));
}

void Multiply(const FrequencyGrid& grid, std::span<const NormalisedSection> active, ComplexCurve& out) {
    for (int i = 0; i < grid.Size(); ++i) {
        const Complex z = grid.UnitCircle(i);
        Complex num = 1.0;
        Complex den = 1.0;
        Complex n;
        Complex d;
        for (const NormalisedSection& section : active) {
            SectionAt(section, z.real(), z.imag(), n, d);
            num *= n;
            den *= d;
        }
        if (IsNormal(num) && IsNormal(den)) {
            out[i] *= num / den;
            continue;
        }
        // Deep in a stop band the products leave the normal range: one section at a time.
        Complex h = 1.0;
        for (const NormalisedSection& section : active) {
            SectionAt(section, z.real(), z.imag(), n, d);
            h *= n / d;
        }
        out[i] *= h;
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

void EvaluatePath(const FrequencyGrid& grid, const ChannelPath& path, ComplexCurve& out) {
    EvaluateCascade(grid, std::span(path.sections.data(), path.count), out);
    for (int i = 0; i < grid.Size(); ++i) {
        const Complex turn =
            path.delayMs == 0.0 ? Complex(1.0) : std::polar(1.0, -grid.RadiansPerMs(i) * path.delayMs);
        out[i] *= path.factor * turn;
    }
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
