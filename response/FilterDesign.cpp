#include "response/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 pi / 96 kHz as the firmware rounds it: turns a design frequency in Hz into w0.
constexpr double kDesignFactor = 6.544985e-05;
// ln 2 as the firmware rounds it, for the octave bandwidth of the peaking band.
constexpr double kLn2 = 0.69314718;
// Stands in for a crossover section's a0 that computes to exactly zero.
constexpr double kZeroGuard = 1e-10;

constexpr int kSections = kMaxSections;
constexpr int kFamilies = 3;
constexpr int kSlopes = 4;

// k = 1/(2Q) of each section slot (0 = unused slot), and the divisor of the design frequency.
struct CrossoverRow {
    std::array<double, kSections> k;
    double divisor;
};
using CrossoverTable = std::array<std::array<CrossoverRow, kSlopes>, kFamilies>;

// The constants are the firmware's own decimals: 0.70422535 and 0.70422535211 are not the same.
constexpr CrossoverTable kHighPass = {{
    {{{{1.0, 0.0, 0.0, 0.0}, 1.0},
      {{1.0, 0.70422535211, 0.0, 0.0}, 1.0},
      {{0.70422535211, 0.70422535211, 0.0, 0.0}, 1.0},
      {{0.92592592593, 0.373134315, 0.92592592593, 0.373134315}, 1.0}}},
    {{{{0.70422535, 0.0, 0.0, 0.0}, 1.2683112435},
      {{0.756, 0.72463768, 0.0, 0.0}, 1.2854981442},
      {{0.96153846, 0.61728395, 0.0, 0.0}, 1.5006420029},
      {{0.98039216, 0.89285714, 0.70422535, 0.40650406}, 1.679120141}}},
    {{{{0.70422535, 0.0, 0.0, 0.0}, 1.0},
      {{1.0, 0.5, 0.0, 0.0}, 1.0},
      {{0.92592593, 0.38167939, 0.0, 0.0}, 1.0},
      {{0.98039126, 0.83333333, 0.55555556, 0.1953125}, 1.0}}},
}};

// Low-pass rows of families 0 and 2: the high-pass rows, except the first Butterworth 48 dB
// slot, which the firmware holds as 0.98039216 here (0.98039126 in the high-pass).
constexpr CrossoverTable kLowPass = [] {
    CrossoverTable t = kHighPass;
    t[kFamilyButterworth][kSlope48dB].k[0] = 0.98039216;
    return t;
}();

// The Bessel low-pass is designed from analogue sections 1 / (r s^2 + p s + 1); p = 0 marks an
// unused slot, r = 0 a first-order section.
struct AnalogSection {
    double p;
    double r;
};
struct BesselLowPassRow {
    std::array<AnalogSection, kSections> sections;
    double divisor;
};
constexpr std::array<BesselLowPassRow, kSlopes> kBesselLowPass = {{
    {{{{1.0, 0.3333333333}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}}}, 1.3616541287},
    {{{{0.5693712514, 0.154812441}, {0.430628846, 0.0}, {0.0, 0.0}, {0.0, 0.0}}}, 1.75567236868},
    {{{{0.369, 0.087858766}, {0.6278294896, 0.109408}, {0.0, 0.0}, {0.0, 0.0}}}, 2.1139176749},
    {{{{0.117235677, 0.02064747},
       {0.226516664, 0.0259273886},
       {0.3067559, 0.0294683265},
       {0.3494916166, 0.031272257}}},
     3.17961723751},
}};

struct ShelfRow {
    double S;         // shelf slope parameter
    double freqScale; // correction of the design frequency
};
// [high shelf][slope]
constexpr std::array<std::array<ShelfRow, 2>, 2> kShelf = {{
    {{{0.5, 2.0}, {1.3, 1.2727272727}}},
    {{{0.5, 0.4545454546}, {1.3, 0.76923076923}}},
}};

double GuardZero(double a0) {
    return a0 == 0.0 ? kZeroGuard : a0;
}

Cascade Crossover(double F, const CrossoverRow& row, bool highPass, bool firstOrderSlot0) {
    const double w0 = F / row.divisor * kDesignFactor;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2.0);

    Cascade sections{};
    for (int slot = 0; slot < kSections; ++slot) {
        const double k = row.k[slot];
        if (k == 0.0)
            continue;
        const double alpha = s * k;
        Biquad& b = sections[slot];
        b.a0 = GuardZero(1.0 + alpha);
        b.a1 = -2.0 * c;
        b.a2 = 1.0 - alpha;
        b.b0 = (highPass ? 1.0 + c : 1.0 - c) * 0.5;
        b.b1 = (highPass ? -2.0 : 2.0) * b.b0;
        b.b2 = b.b0;
    }
    if (firstOrderSlot0) {
        // The odd slope: slot 0 becomes a first-order section with the same k.
        const double k0 = row.k[0];
        if (highPass)
            sections[0] = {1.0, -1.0, 0.0, GuardZero(k0 * t + 1.0), k0 * t - 1.0, 0.0};
        else
            sections[0] = {t, t, 0.0, GuardZero(t + k0), t - k0, 0.0};
    }
    return sections;
}

Cascade BesselLowPass(double F, const BesselLowPassRow& row) {
    const double w0 = F / row.divisor * kDesignFactor;
    const double T = std::tan(w0 / 2.0);
    const double T2 = T * T;

    Cascade sections{};
    for (int slot = 0; slot < kSections; ++slot) {
        const auto [p, r] = row.sections[slot];
        if (p == 0.0)
            continue;
        // Bilinear transform with pre-warping.
        sections[slot] = {T2, 2.0 * T2, T2, p * T + T2 + r, 2.0 * T2 - 2.0 * r, T2 - p * T + r};
    }
    return sections;
}

int ClampFamily(int family) {
    return std::clamp(family, 0, kFamilies - 1);
}
int ClampSlope(int slope) {
    return std::clamp(slope, 0, kSlopes - 1);
}

} // namespace

Biquad DesignPeak(double F, double G, double q) {
    const double A = std::pow(10.0, G / 40.0);
    const double w0 = F * kDesignFactor;
    const double s = std::sin(w0);
    const double c = std::cos(w0);
    const double alpha = s * std::sinh(kLn2 * q * w0 / s);

    Biquad b{1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A,
             1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A};
    const double scale = 1.0 / b.a0;
    return {b.b0 * scale, b.b1 * scale, b.b2 * scale, b.a0 * scale, b.a1 * scale, b.a2 * scale};
}

Biquad DesignShelf(int type, double F, double G, int slope) {
    if (G == 0.0)
        return {};
    const bool high = type == kShelfTypeHigh;
    const ShelfRow& row = kShelf[high ? 1 : 0][std::clamp(slope, 0, 1)];

    const double A = std::pow(10.0, G / 40.0);
    const double w0 = F * kDesignFactor * row.freqScale;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((1.0 / A + A) * (1.0 / row.S - 1.0) + 2.0);
    const double k = 2.0 * std::sqrt(A) * alpha;

    if (high) {
        return {A * ((A + 1.0) + (A - 1.0) * c + k), -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
                A * ((A + 1.0) + (A - 1.0) * c - k), (A + 1.0) - (A - 1.0) * c + k,
                2.0 * ((A - 1.0) - (A + 1.0) * c),   (A + 1.0) - (A - 1.0) * c - k};
    }
    return {A * ((A + 1.0) - (A - 1.0) * c + k), 2.0 * A * ((A - 1.0) - (A + 1.0) * c),
            A * ((A + 1.0) - (A - 1.0) * c - k), (A + 1.0) + (A - 1.0) * c + k,
            -2.0 * ((A - 1.0) + (A + 1.0) * c),  (A + 1.0) + (A - 1.0) * c - k};
}

Cascade DesignHighPass(double F, int family, int slope) {
    const int s = ClampSlope(slope);
    return Crossover(F, kHighPass[ClampFamily(family)][s], true, s == kSlope18dB);
}

Cascade DesignLowPass(double F, int family, int slope) {
    const int f = ClampFamily(family);
    const int s = ClampSlope(slope);
    if (f == kFamilyBessel)
        return BesselLowPass(F, kBesselLowPass[s]);
    return Crossover(F, kLowPass[f][s], false, s == kSlope18dB);
}
