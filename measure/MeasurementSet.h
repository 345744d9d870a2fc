#pragma once

#include "measure/GridCurve.h"
#include "measure/MeasurementFile.h"

#include <filesystem>
#include <span>

namespace measurement {

// Several measurement files of one output as one curve on the table: read, power averaged,
// smoothed over 1/smooth octave (0: not smoothed; else IsSmoothingFraction must hold) and
// resampled. out is left as it was on any error.
FileResult ReadAveraged(std::span<const std::filesystem::path> files, const CurveReadOptions& options,
                        int smooth, GridCurve& out);

} // namespace measurement
