/*
 * Parses measurement text into a FrequencyCurve line by line. Each line is cut off, checked for
 * length and binary bytes, skipped if blank or a '*' comment, split by SplitColumns, converted by
 * ParseNumber and checked against plausibility bounds and the rows before. The first refusal
 * returns with its line number and out untouched; only a full pass moves the curve into out.
 * ReadCurveFile reads the bytes through ReadRegularFile and puts the path before any parse error.
 */
#include "measure/MeasurementFile.h"

#include "model/DurableFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Plausibility bounds: no microphone measures beyond these, and anything larger is a damaged or
// foreign file rather than a measurement.
constexpr double kMaxFrequencyHz = 1.0e6;
constexpr double kMaxLevelDb = 400.0;
constexpr double kMaxPhaseDeg = 1.0e7;
constexpr std::size_t kMaxColumns = 3;
constexpr std::size_t kShownTokenChars = 24;

FileResult Refuse(std::size_t line, const std::string& why) {
    return {false, "line " + std::to_string(line) + ": " + why};
}

// A token as the operator can read it in one line of an error message.
std::string Shown(std::string_view token) {
    std::string s;
    // Control and non-ASCII bytes show as '?', and at most kShownTokenChars characters appear
    // before "...".
    for (char c : token.substr(0, kShownTokenChars)) {
        const auto u = static_cast<unsigned char>(c);
        s += (u < 0x20 || u >= 0x7f) ? '?' : c;
    }
    if (token.size() > kShownTokenChars)
        s += "...";
    return "\"" + s + "\"";
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Appends the non-empty pieces between separators.
template <class IsSeparator>
void SplitInto(std::string_view s, IsSeparator separator, std::vector<std::string>& out) {
    std::string piece;
    for (char c : s) {
        // Runs of separators produce no empty pieces, so "1  2" gives two columns.
        if (!separator(c)) {
            piece += c;
            continue;
        }
        if (!piece.empty())
            out.push_back(piece);
        piece.clear();
    }
    if (!piece.empty())
        out.push_back(piece);
}

// Splits a data line into its columns; an empty string on success, else the reason.
std::string SplitColumns(std::string_view line, bool decimalComma,
                         std::vector<std::string>& columns) {
    columns.clear();
    // Tabs, spaces and semicolons always separate; a comma separates too unless it sits inside a
    // token of a line those already split, which is a decimal comma.
    std::vector<std::string> tokens;
    // This first pass splits on spaces, tabs and semicolons only.
    SplitInto(line, [](char c) { return IsSpace(c) || c == ';'; }, tokens);

    if (decimalComma) {
        // With the option every comma becomes '.', so "1000,5;3,2" gives "1000.5" and "3.2", and a
        // comma never separates.
        for (std::string& t : tokens)
            for (char& c : t)
                if (c == ',')
                    c = '.';
        columns = std::move(tokens);
        return {};
    }
    // Without the option, "1000,5 3" holds a comma strictly inside a numeric token of an already
    // split line and is refused, while "1000,5" alone splits into the columns 1000 and 5.
    const bool splitElsewhere = tokens.size() > 1;
    for (const std::string& t : tokens) {
        const auto inner = t.find(',');
        const bool commaInside = inner != std::string::npos && inner != 0 && inner + 1 != t.size();
        if (splitElsewhere && commaInside && t.find_first_not_of("0123456789+-.,eE") == std::string::npos)
            return "decimal comma in " + Shown(t) + "; read the file with the decimal-comma option";
        SplitInto(t, [](char c) { return c == ','; }, columns);
    }
    return {};
}

std::string ParseNumber(const std::string& token, double& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars does not accept a leading '+', so it is stepped over; a lone "+" then fails as
    // not a number.
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        return Shown(token) + " is out of range";
    // The whole token must be consumed, so "12dB" is refused rather than read as 12.
    if (ec != std::errc() || end != last)
        return Shown(token) + " is not a number";
    // from_chars accepts "inf" and "nan"; they are refused here.
    if (!std::isfinite(value))
        return Shown(token) + " is not a finite number";
    return {};
}

} // namespace

FileResult ParseCurveText(std::string_view text, const CurveReadOptions& options,
                          FrequencyCurve& out) {
    if (text.size() > kMaxCurveFileBytes)
        return {false, "larger than " + std::to_string(kMaxCurveFileBytes) + " bytes"};
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A leading kBom is dropped before the first line.
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());

    FrequencyCurve read;
    std::vector<std::string> columns;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    std::size_t phaseColumns = 0;
    while (pos < text.size()) {
        ++lineNo;
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view line = text.substr(pos, end - pos);
        // LF, CRLF or a lone CR ends a line.
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        if (line.size() > kMaxCurveLineBytes)
            return Refuse(lineNo, "longer than " + std::to_string(kMaxCurveLineBytes) + " bytes");
        // A NUL byte is refused anywhere, comments included; other control bytes are checked only
        // on data lines.
        if (line.find('\0') != std::string_view::npos)
            return Refuse(lineNo, "binary data, not a text file");
        const auto firstChar = line.find_first_not_of(" \t");
        if (firstChar == std::string_view::npos)
            continue;
        // Comments may be in any encoding: their bytes are never looked at.
        if (line[firstChar] == '*')
            continue;
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return Refuse(lineNo, "binary data, not a text file");

        if (const std::string why = SplitColumns(line, options.decimalComma, columns); !why.empty())
            return Refuse(lineNo, why);
        if (columns.size() < 2)
            return Refuse(lineNo, "a frequency and a level are needed");
        if (columns.size() > kMaxColumns)
            return Refuse(lineNo, "more than three columns (frequency, level, phase)");
        // Up to three values; any column absent stays 0.
        std::array<double, kMaxColumns> v{};
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (const std::string why = ParseNumber(columns[k], v[k]); !why.empty())
                return Refuse(lineNo, why);
        // The first data row fixes the column count and every later row must match, so phase is
        // present on every row or on none.
        if (read.freq.empty())
            phaseColumns = columns.size();
        else if (columns.size() != phaseColumns)
            return Refuse(lineNo, std::to_string(columns.size()) + " columns where the rows before have " +
                                      std::to_string(phaseColumns));
        // Zero and negative frequencies are refused.
        if (!(v[0] > 0.0) || v[0] > kMaxFrequencyHz)
            return Refuse(lineNo, "frequency " + Shown(columns[0]) + " outside 0..1000000 Hz");
        if (std::fabs(v[1]) > kMaxLevelDb)
            return Refuse(lineNo, "level " + Shown(columns[1]) + " outside -400..400 dB");
        if (columns.size() == 3 && std::fabs(v[2]) > kMaxPhaseDeg)
            return Refuse(lineNo, "phase " + Shown(columns[2]) + " beyond 10000000 degrees");
        // Equal frequencies are refused too, keeping the frequencies strictly rising, as
        // InterpolateDb's upper_bound needs.
        if (!read.freq.empty() && !(v[0] > read.freq.back()))
            return Refuse(lineNo, "frequency " + Shown(columns[0]) +
                                      " is not above the previous row's; frequencies must rise");
        // Checked before the push, so at most kMaxCurveRows rows are kept.
        if (read.freq.size() == kMaxCurveRows)
            return Refuse(lineNo, "more than " + std::to_string(kMaxCurveRows) + " rows");
        read.freq.push_back(v[0]);
        read.db.push_back(v[1]);
        if (columns.size() == 3)
            read.phase.push_back(v[2]);
    }
    if (read.freq.empty())
        return {false, "no data rows (frequency, level)"};
    // Two rows at least give interpolation a span to work over.
    if (read.freq.size() < 2)
        return {false, "only one data row; at least two are needed"};
    out = std::move(read);
    return {true, {}};
}

FileResult ReadCurveFile(const std::filesystem::path& path, const CurveReadOptions& options,
                         FrequencyCurve& out) {
    std::vector<std::uint8_t> bytes;
    if (FileResult r = ReadRegularFile(path, kMaxCurveFileBytes, bytes); !r)
        return r;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // ReadRegularFile's own errors are returned as they are; only parse errors get the path in
    // front.
    FileResult r = ParseCurveText(text, options, out);
    if (!r)
        r.error = path.string() + ": " + r.error;
    return r;
}
