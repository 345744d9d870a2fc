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

// The most sections one filter design uses.
constexpr int kMaxSections = 4;

// Writes the summed magnitude in dB of the cascade at every grid frequency, at the processor's
// sample rate. Pass-through sections are skipped (they contribute exactly 0 dB); at most
// kMaxSections sections are evaluated.
void EvaluateCascadeDb(const ResponseGrid& freqs, std::span<const Biquad> sections,
                       ResponseGrid& out);
