#pragma once

#include "response/Biquad.h"
#include "response/FrequencyGrid.h"

#include <array>
#include <span>

// What one channel applies to its signal: its filters' sections, a factor (level and polarity)
// and a pure delay.
struct ChannelPath {
    // Eight filters of up to kMaxSections sections each.
    static constexpr int kMaxPathSections = 8 * kMaxSections;

    std::array<Biquad, kMaxPathSections> sections{};
    int count = 0;
    double factor = 1.0;
    double delayMs = 0.0;

    // Adds the sections of one filter; pass-through sections are left out, as they contribute 1.
    void Append(std::span<const Biquad> cascade);
};

// The complex value of the cascade at every grid frequency, written to out (resized to the
// grid). Pass-through sections contribute exactly 1.
void EvaluateCascade(const FrequencyGrid& grid, std::span<const Biquad> sections,
                     ComplexCurve& out);
// e^(-j w delay) at every grid frequency.
void DelayTurn(const FrequencyGrid& grid, double delayMs, ComplexCurve& out);
// out = out x factor x turn, point by point.
void ApplyFactorAndTurn(double factor, const ComplexCurve& turn, ComplexCurve& out);
// H(f) = factor x product of the sections x e^(-j w delay).
void EvaluatePath(const FrequencyGrid& grid, const ChannelPath& path, ComplexCurve& out);
// |H| in dB; a zero gives kFloorDb.
double LevelDb(Complex h);
// Phase in degrees, -180..+180.
double PhaseDegrees(Complex h);

// The lowest level the system view and the junction figures report, dB.
constexpr double kFloorDb = -200.0;
