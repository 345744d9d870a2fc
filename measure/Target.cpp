/*
 * Evaluates a target shape at each table frequency: flat at 0 dB, a tilt through 0 dB at the
 * pivot, or a points curve interpolated.
 */
#include "measure/Target.h"

#include <cmath>

namespace target {

std::array<double, kFreqPoints> OnGrid(const TargetShape& wanted) {
    std::array<double, kFreqPoints> t{};
    for (int i = 0; i < kFreqPoints; ++i) {
        const double f = FreqTable(i);
        switch (wanted.kind) {
        case TargetShape::Kind::Flat:
            t[i] = 0.0;
            break;
        case TargetShape::Kind::Tilt:
            // At -3 dB per decade this gives -3 dB at 10 kHz and +3 dB at 100 Hz.
            t[i] = wanted.tiltDbPerDecade * std::log10(f / TargetShape::kTiltPivotHz);
            break;
        case TargetShape::Kind::Points:
            t[i] = curve::InterpolateDb(wanted.points, f);
            break;
        }
    }
    return t;
}

} // namespace target
