/*
 * Each Calc function designs one filter through FilterDesign and hands its sections to
 * EvaluateCascadeDb, which writes the summed dB at each grid point into out.
 */
#include "response/FilterMath.h"

#include "response/FilterDesign.h"

void CalcPeakResponse(const ResponseGrid& freqs, double F, double G, double q, ResponseGrid& out) {
    const Biquad b = DesignPeak(F, G, q);
    EvaluateCascadeDb(freqs, std::span(&b, 1), out);
}

void CalcShelfResponse(const ResponseGrid& freqs, int type, double F, double G, int slope,
                       ResponseGrid& out) {
    const Biquad b = DesignShelf(type, F, G, slope);
    EvaluateCascadeDb(freqs, std::span(&b, 1), out);
}

void CalcHighPassResponse(const ResponseGrid& freqs, double F, int family, int slope,
                          ResponseGrid& out) {
    // Unused slots of the four-section cascade hold pass-through sections, which the evaluation
    // skips.
    EvaluateCascadeDb(freqs, DesignHighPass(F, family, slope), out);
}

void CalcLowPassResponse(const ResponseGrid& freqs, double F, int family, int slope,
                         ResponseGrid& out) {
    EvaluateCascadeDb(freqs, DesignLowPass(F, family, slope), out);
}
