#pragma once

#include "response/Biquad.h"

#include <array>

// The sections of each filter design, before they are evaluated on a grid. Parameters are
// clamped as described in FilterMath.h.
using Cascade = std::array<Biquad, kMaxSections>;

Biquad DesignPeak(double F, double G, double q);
// G = 0.0 gives the pass-through section.
Biquad DesignShelf(int type, double F, double G, int slope);
Cascade DesignHighPass(double F, int family, int slope);
Cascade DesignLowPass(double F, int family, int slope);
