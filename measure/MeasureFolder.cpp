/*
 * Keeps each output's measurement files in a folder beside the program. Files lists an output's
 * files by name, Keep checks a new file and copies it in as the output's only file, and Load
 * averages whatever Files finds through measurement::ReadAveraged.
 */
#include "measure/MeasureFolder.h"

#include "measure/MeasurementSet.h"
#include "model/DurableFile.h"

#include <algorithm>
#include <string>

namespace measurefolder {

namespace {

std::string Stem(int out) {
    // Outputs are numbered from 0 but named from 1: output 0 is "out1".
    return "out" + std::to_string(out + 1);
}

bool IsCurveExtension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // The extension is compared in lower case, so ".FRD" counts too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".txt" || ext == ".frd";
}

} // namespace

std::filesystem::path For(const std::filesystem::path& program) {
    std::filesystem::path folder = program;
    // show.dia gives show.measure beside it.
    folder.replace_extension(".measure");
    return folder;
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& folder, int out) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const std::string stem = Stem(out);
    // A folder that is missing or cannot be read yields no files; an error part-way ends the
    // listing with the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        const std::string s = p.stem().string();
        // The stem must be exactly outN or begin with outN-, so out1 never picks up out10.txt.
        if (!IsCurveExtension(p) || (s != stem && !s.starts_with(stem + "-")))
            continue;
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(p);
    }
    // Sorting fixes the order the files are averaged in, whatever order the directory lists them.
    std::sort(files.begin(), files.end());
    return files;
}

FileResult Keep(const std::filesystem::path& folder, int out, const std::filesystem::path& source) {
    if (!IsCurveExtension(source))
        return {false, source.filename().string() + ": a measurement is a .txt or .frd file"};
    std::vector<std::uint8_t> bytes;
    if (const FileResult read = ReadRegularFile(source, kMaxCurveFileBytes, bytes); !read)
        return read;
    // The bytes kept are the bytes checked.
    FrequencyCurve check;
    // Default options are used, so a file that only parses with the decimal-comma option may be
    // refused here.
    if (FileResult parsed = ParseCurveText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), {}, check);
        !parsed) {
        parsed.error = source.string() + ": " + parsed.error;
        return parsed;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return {false, folder.string() + ": " + ec.message()};
    std::string ext = source.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // The kept name is outN plus the source's lowercased extension, so importing an .frd over
    // out1.txt leaves out1.frd.
    const std::filesystem::path kept = folder / (Stem(out) + ext);
    // Earlier files are listed before the write and removed only after it succeeds, so a failed
    // write leaves them in place; removal errors are ignored.
    const std::vector<std::filesystem::path> earlier = Files(folder, out);
    if (const FileResult written = WriteFileDurably(kept, bytes); !written)
        return written;
    for (const std::filesystem::path& p : earlier)
        if (p != kept)
            std::filesystem::remove(p, ec);
    return {true, {}};
}

FileResult Load(const std::filesystem::path& folder, int out, GridCurve& curve) {
    const std::vector<std::filesystem::path> files = Files(folder, out);
    // An empty error tells "no measurement" apart from a read failure.
    if (files.empty())
        return {false, {}};
    return measurement::ReadAveraged(files, {}, kSmoothing, curve);
}

} // namespace measurefolder
