/*
 * Builds FRD text from a grid curve: a title comment, a phase note and a header line, then one
 * line per valid point; Write hands those bytes to WriteFileDurably.
 */
#include "measure/FrdExport.h"

#include "model/DurableFile.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <span>

namespace frd {

namespace {

std::string Fixed(double v, int decimals) {
    std::array<char, 64> buf{};
    // to_chars ignores the locale, so the decimal mark is always '.'; a value that does not fit
    // the 64-character buffer is written as "0".
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v,
                                         std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

// A title must not end the comment line it sits on.
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

} // namespace

std::string Format(const GridCurve& c, const std::string& title) {
    std::string text = "* " + OneLine(title) + "\n";
    text += "* phase not computed: the phase column is 0\n";
    text += "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (int i = 0; i < kFreqPoints; ++i) {
        if (!c.valid[i])
            continue;
        // Frequency to one decimal and level to three give lines such as "1000.0 -3.250 0.0";
        // invalid points are left out altogether.
        text += Fixed(FreqTable(i), 1) + ' ' + Fixed(c.db[i], 3) + " 0.0\n";
    }
    return text;
}

FileResult Write(const std::filesystem::path& path, const GridCurve& c, const std::string& title) {
    const std::string text = Format(c, title);
    // The span views the string's characters as bytes in place.
    return WriteFileDurably(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace frd
