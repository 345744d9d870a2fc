#pragma once

#include "measure/FrequencyCurve.h"
#include "model/FileResult.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

// Measurement and target text as free measurement programs export it, and FRD files: lines
// beginning with '*' are comments (in any encoding), blank lines are skipped, every other line
// holds frequency, level in dB and optionally phase in degrees, separated by commas, tabs,
// spaces or semicolons. Frequencies rise strictly. Anything else is refused with its line number
// and the destination is left as it was.
struct CurveReadOptions {
    // Read "1000,5" as 1000.5; then only tabs, spaces and semicolons separate columns.
    bool decimalComma = false;
};

// Far beyond any real export (a 1/48-octave sweep has about 500 rows, a linear 64k FFT 32768).
inline constexpr std::size_t kMaxCurveFileBytes = 16u << 20;
inline constexpr std::size_t kMaxCurveRows = 200000;
inline constexpr std::size_t kMaxCurveLineBytes = 4096;

FileResult ParseCurveText(std::string_view text, const CurveReadOptions& options,
                          FrequencyCurve& out);
// The file must be a regular file of at most kMaxCurveFileBytes; errors name it.
FileResult ReadCurveFile(const std::filesystem::path& path, const CurveReadOptions& options,
                         FrequencyCurve& out);
