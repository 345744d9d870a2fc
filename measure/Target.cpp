#include "measure/Target.h"

#include <cmath>

namespace target {

std::array<double, kFreqPoints> OnGrid(const TargetSpec& spec) {
    std::array<double, kFreqPoints> t{};
    for (int i = 0; i < kFreqPoints; ++i) {
        const double f = FreqTable(i);
        switch (spec.kind) {
        case TargetSpec::Kind::Flat:
            t[i] = 0.0;
            break;
        case TargetSpec::Kind::Tilt:
            t[i] = spec.tiltDbPerDecade * std::log10(f / TargetSpec::kTiltPivotHz);
            break;
        case TargetSpec::Kind::Points:
            t[i] = curve::InterpolateDb(spec.points, f);
            break;
        }
    }
    return t;
}

} // namespace target
