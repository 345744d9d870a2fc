#pragma once

#include "measure/GridCurve.h"
#include "model/FileResult.h"

#include <filesystem>
#include <string>

namespace frd {

// An FRD file of the curve's valid points: '*' comment lines (title first), then
// "frequency level phase" per line with '.' as the decimal mark whatever the locale. The
// console computes magnitudes only, so the phase column is 0 and a comment says so.
std::string Format(const GridCurve& c, const std::string& title);
// Written durably (see WriteFileDurably).
FileResult Write(const std::filesystem::path& path, const GridCurve& c, const std::string& title);

} // namespace frd
