#pragma once

#include "measure/GridCurve.h"
#include "model/FileResult.h"

#include <filesystem>
#include <vector>

// Measurements are kept beside the program they were taken for, never inside its file: for
// show.dia the folder show.measure/ holds out1.txt .. out8.txt (or .frd), each a copy of the file
// the operator imported. Further files out1-NAME.txt are averaged with out1.txt, so several
// microphone positions can be dropped in by hand.
namespace measurefolder {

// Measurements are smoothed over 1/kSmoothing octave, as dspctl smooths them by default.
constexpr int kSmoothing = 24;

std::filesystem::path For(const std::filesystem::path& program);
// Output out's files in folder (0..7), sorted; empty when it has none.
std::vector<std::filesystem::path> Files(const std::filesystem::path& folder, int out);
// Checks that source reads as a measurement, then writes it durably as output out's only file,
// replacing the output's earlier ones. On any error the folder keeps what it held.
FileResult Keep(const std::filesystem::path& folder, int out, const std::filesystem::path& source);
// Output out's files averaged and smoothed; false with an empty error when it has none.
FileResult Load(const std::filesystem::path& folder, int out, GridCurve& curve);

} // namespace measurefolder
