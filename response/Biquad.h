#pragma once

#include "response/FilterMath.h"

#include <span>

// One second-order section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
// The default is the pass-through section, which contributes 0 dB.
struct Biquad {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool IsPassThrough() const {
        return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a0 == 1.0 && a1 == 0.0 && a2 == 0.0;
    }
};

// A section divided by its a0.
struct NormalisedSection {
    // b0..b2, a1, a2 over a0 (not B0 and the like: termios.h defines B0 as a baud rate).
    double nb0, nb1, nb2, na1, na2;

    static NormalisedSection Of(const Biquad& b) {
        return {b.b0 / b.a0, b.b1 / b.a0, b.b2 / b.a0, b.a1 / b.a0, b.a2 / b.a0};
    }
};

// Numerator (nr + j ni) and denominator (dr + j di) of a section at z = e^jw, both multiplied
// by z so that only c = cos w and s = sin w are needed.
struct SectionValue {
    double nr, ni, dr, di;
};

inline SectionValue ValueAt(const NormalisedSection& n, double c, double s) {
    return {n.nb0 * c + n.nb1 + n.nb2 * c, n.nb0 * s - n.nb2 * s, c + n.na1 + n.na2 * c, s - n.na2 * s};
}

// The processor's sample rate, Hz.
constexpr double kProcessorSampleRate = 96000.0;

// Angle of frequency f (Hz) on the unit circle, as the response grid evaluates it.
double GridAngle(double f);

// The most sections one filter design uses.
constexpr int kMaxSections = 4;

// Writes the summed magnitude in dB of the cascade at every grid frequency, at the processor's
// sample rate. Pass-through sections are skipped (they contribute exactly 0 dB); at most
// kMaxSections sections are evaluated.
void EvaluateCascadeDb(const ResponseGrid& freqs, std::span<const Biquad> sections,
                       ResponseGrid& out);
