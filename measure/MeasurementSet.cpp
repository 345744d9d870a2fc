/*
 * Reads each file into a curve, stopping at the first error, then power-averages them, smooths the
 * average unless smooth is 0, and resamples it onto the table; out is written only at the end.
 */
#include "measure/MeasurementSet.h"

#include "measure/CurveMath.h"

#include <vector>

namespace measurement {

FileResult ReadAveraged(std::span<const std::filesystem::path> files, const CurveReadOptions& options,
                        int smooth, GridCurve& out) {
    std::vector<FrequencyCurve> curves;
    for (const std::filesystem::path& file : files) {
        FrequencyCurve c;
        if (const FileResult read = ReadCurveFile(file, options, c); !read)
            return read;
        curves.push_back(std::move(c));
    }
    FrequencyCurve avg;
    std::string error;
    // PowerAverage's error message is returned as it stands.
    if (!curve::PowerAverage(curves, avg, error))
        return {false, error};
    if (smooth != 0)
        avg = curve::SmoothFractionalOctave(avg, smooth);
    out = grid::Resample(avg);
    return {true, {}};
}

} // namespace measurement
