#pragma once

#include <array>

// Magnitude responses of the console's filter designs, in dB, at each frequency of a grid.
// The processor runs at 96 kHz; every design below is a cascade of up to four biquad sections
// whose dB values are summed.
//
// Off positions and bypass are decided by the caller: these functions always design and
// evaluate the filter they are asked for.
//
// Parameters outside the ranges the console offers never index out of bounds:
// - shelf slope below 0 is treated as 0 (6 dB), above 1 as 1 (12 dB); type 2 is the high shelf,
//   any other type the low shelf;
// - crossover family and slope are clamped to the nearest valid row (family 0..2, slope 0..3).

constexpr int kGridPoints = 241;
using ResponseGrid = std::array<double, kGridPoints>;

constexpr int kShelfTypeLow = 1;
constexpr int kShelfTypeHigh = 2;

constexpr int kFamilyLinkwitzRiley = 0;
constexpr int kFamilyBessel = 1;
constexpr int kFamilyButterworth = 2;

constexpr int kSlope12dB = 0;
constexpr int kSlope18dB = 1;
constexpr int kSlope24dB = 2;
constexpr int kSlope48dB = 3;

// F centre in Hz, G gain in dB, q bandwidth in octaves either side of F at half the gain.
void CalcPeakResponse(const ResponseGrid& freqs, double F, double G, double q, ResponseGrid& out);
// type 1 low shelf, 2 high shelf; slope 0 (6 dB) or 1 (12 dB). G = 0.0 is flat.
void CalcShelfResponse(const ResponseGrid& freqs, int type, double F, double G, int slope,
                       ResponseGrid& out);
// family 0 Linkwitz-Riley, 1 Bessel, 2 Butterworth; slope 0..3 for 12, 18, 24, 48 dB/octave.
void CalcHighPassResponse(const ResponseGrid& freqs, double F, int family, int slope,
                          ResponseGrid& out);
void CalcLowPassResponse(const ResponseGrid& freqs, double F, int family, int slope,
                         ResponseGrid& out);
