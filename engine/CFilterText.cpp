/*
 * Converts one channel's equaliser bands to and from filter-line text. Export writes one line per
 * band from its table codes. Import reads the lines through LineReader and parses each with
 * ParseLine. ToSetting turns a usable line into a Setting and notes each value that moved. Only
 * when at least one setting came out does Apply write every band at once. Channels below kInputs
 * are inputs and the rest are outputs, a split that each helper makes the same way.
 */
#include "engine/CFilterText.h"

#include "engine/CTextUtil.h"
#include "model/CAudio_Data.h"
#include "model/ValueScales.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

constexpr int kInputs = 4;
constexpr int kChannels = 12;
constexpr int kPeak = 0;
constexpr int kLowShelf = 1;
constexpr int kHighShelf = 2;
constexpr int kShelf6dB = 0;
constexpr int kShelf12dB = 1;
constexpr double kHundredHz = 100.0; // the table has one decimal below this
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// No filter line comes near this; longer ones are not read at all.
constexpr std::size_t kMaxLineBytes = 4096;
// Enough for any real list; a text of junk must not flood the terminal.
constexpr std::size_t kMaxWarnings = 1000;

// Goes through unsigned char so that bytes above 0x7F never reach toupper as negative values.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Channel 4 is output 0: outputs are indexed from the channel minus kInputs.
template <class Fn> void ForBands(const CAudio_Data& program, int channel, Fn fn) {
    if (channel < kInputs) {
        const CAudio_InData& in = program.GetIn(channel);
        for (int b = 0; b < in.GetBandCount(); ++b)
            fn(b, in.GetBand(b));
    } else {
        const CAudio_OutData& out = program.GetOut(channel - kInputs);
        for (int b = 0; b < out.GetBandCount(); ++b)
            fn(b, out.GetBand(b));
    }
}

CFilter& Band(CAudio_Data& program, int channel, int b) {
    return channel < kInputs ? program.GetIn(channel).GetBand(b)
                             : program.GetOut(channel - kInputs).GetBand(b);
}

int BandCount(const CAudio_Data& program, int channel) {
    return channel < kInputs ? program.GetIn(channel).GetBandCount()
                             : program.GetOut(channel - kInputs).GetBandCount();
}

// Whether a value read differs from where it landed (beyond rounding of the scale itself).
bool Moved(double from, double to) {
    // The tolerance means that a value already on the scale, such as 2.5 landing on 2.5, gives no
    // note.
    return std::fabs(from - to) > 1e-6;
}

// The value as it was written, without padding or rounding.
std::string AsGiven(double value) {
    // Plain digits while they stay short; an exponent for the absurd.
    constexpr double kPlainBelow = 1e15;
    // Without a precision, to_chars writes the shortest text that reads back the same, so 1000.0
    // gives "1000" and 2.5 gives "2.5". A tiny value such as 1e-30 needs more than 32 characters
    // in fixed form, so the conversion fails and falls back to two decimals.
    const auto format =
        std::fabs(value) < kPlainBelow ? std::chars_format::fixed : std::chars_format::scientific;
    std::array<char, 32> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return ec == std::errc() ? std::string(buffer.data(), end) : CTextUtil::Fixed(value, 2);
}

std::string FreqText(double hz) {
    // Below 100 Hz one decimal is kept ("31.5"); from 100 Hz up the value is whole.
    return CTextUtil::Fixed(hz, hz < kHundredHz ? 1 : 0);
}

// One filter line, as read.
struct FilterLine {
    double number = 0; // checked against the bands before it is used as one
    bool on = true;
    std::string type;
    std::optional<int> shelfSlope;
    std::optional<double> fc, gain, q;
    std::string unknown; // a keyword this format has but the processor has no use for
};

// A line whose first word is not "Filter" gives nothing and leaves error empty, so Import can tell
// comments and stray text from a broken filter line. Both "Filter 1:" and "Filter 1 :" are
// accepted.
std::optional<FilterLine> ParseLine(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (Upper(word) != "FILTER")
        return std::nullopt;
    FilterLine f;
    std::string number;
    in >> number;
    if (!number.empty() && number.back() == ':')
        number.pop_back();
    else {
        std::string colon;
        in >> colon;
        if (colon != ":") {
            error = "expected \"Filter N:\"";
            return std::nullopt;
        }
    }
    const auto n = CTextUtil::ParseNumber(number);
    // The number must be a whole 1 or more, so "0", "1.5" or "x" fail here. The upper limit is
    // left to Import, which knows the band count.
    if (!n || *n < 1 || *n != std::floor(*n)) {
        error = "bad filter number \"" + number + "\"";
        return std::nullopt;
    }
    f.number = *n;
    std::string state;
    in >> state;
    state = Upper(state);
    if (state != "ON" && state != "OFF") {
        error = "expected ON or OFF";
        return std::nullopt;
    }
    f.on = state == "ON";
    in >> f.type;
    // The type is empty when the line stops after ON or OFF, and TypeOf refuses it later.
    f.type = Upper(f.type);
    std::vector<std::string> rest;
    while (in >> word)
        rest.push_back(word);
    // Unit words Hz and dB are skipped, 6dB and 12dB set the slope, and Fc, Gain and Q each take
    // the next word as their number. A repeated key overwrites the earlier value, and only the
    // first unknown word is kept. For example, "Fc 1000 Hz Gain -3.0 dB Q 1.41" gives fc 1000,
    // gain -3 and q 1.41.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string key = Upper(rest[i]);
        if (key == "6DB" || key == "12DB") {
            f.shelfSlope = key == "6DB" ? kShelf6dB : kShelf12dB;
            continue;
        }
        if (key == "HZ" || key == "DB")
            continue;
        if (key != "FC" && key != "GAIN" && key != "Q") {
            if (f.unknown.empty())
                f.unknown = rest[i];
            continue;
        }
        // A key at the end of the line, or one followed by a non-number, fails the whole line.
        const auto value = i + 1 < rest.size() ? CTextUtil::ParseNumber(rest[i + 1]) : std::nullopt;
        if (!value) {
            error = rest[i] + " needs a number";
            return std::nullopt;
        }
        ++i;
        (key == "FC" ? f.fc : key == "GAIN" ? f.gain : f.q) = *value;
    }
    return f;
}

std::optional<int> TypeOf(const std::string& type) {
    if (type == "PK" || type == "PEQ")
        return kPeak;
    if (type == "LS" || type == "LSC")
        return kLowShelf;
    if (type == "HS" || type == "HSC")
        return kHighShelf;
    return std::nullopt;
}

// Hands out the lines of a text one by one, whichever of LF, CRLF or a lone CR ends them.
class LineReader {
public:
    // A byte-order mark is dropped once, before the first line only.
    explicit LineReader(std::string_view text) : m_rest(text) {
        if (m_rest.starts_with(kUtf8Bom))
            m_rest.remove_prefix(kUtf8Bom.size());
    }
    bool Next(std::string_view& line) {
        if (m_rest.empty())
            return false;
        // When no terminator is left, find_first_of gives npos, and min turns that into the end of
        // the text.
        const std::size_t end = std::min(m_rest.find_first_of("\r\n"), m_rest.size());
        line = m_rest.substr(0, end);
        std::size_t skip = end;
        // CRLF counts as one terminator, so "a\r\nb" gives "a" and "b" with no empty line between
        // them. A trailing terminator gives no empty last line, because the rest is then empty.
        if (skip < m_rest.size())
            skip += m_rest.compare(skip, 2, "\r\n") == 0 ? 2 : 1;
        m_rest.remove_prefix(skip);
        return true;
    }

private:
    std::string_view m_rest;
};

// Text from the file as it may be shown on a terminal: control characters (C0, DEL and the
// two-byte UTF-8 form of C1, which some terminals obey) become \xNN.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned char c) {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        out += "\\x";
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // In UTF-8, C1 controls arrive as 0xC2 followed by 0x80 to 0x9F. Both bytes are escaped
        // and the second one is consumed.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            hex(c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            hex(c);
            hex(next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// What one line of the text asks of one band.
struct Setting {
    int type, freq, gain, q, slope;
    bool on;
};

// The band setting a filter line asks for. Values beyond a scale are clamped here, in floating
// point, before any conversion; each value that moved adds a note. A filter the band cannot
// take gives nothing and one note that says why.
std::optional<Setting> ToSetting(const FilterLine& f, bool inputBand, int keptQ,
                                 std::vector<std::string>& notes) {
    // Refusals are checked in order: unknown type, a shelf on an input band, then a missing Fc.
    // Each gives one note and no setting, while an unknown keyword only adds a note.
    const auto type = TypeOf(f.type);
    if (!type) {
        notes.push_back("type " + f.type + " has no counterpart; ignored");
        return std::nullopt;
    }
    if (*type != kPeak && inputBand) {
        notes.push_back("input bands are peaking only; ignored");
        return std::nullopt;
    }
    if (!f.fc) {
        notes.push_back("no Fc; ignored");
        return std::nullopt;
    }
    if (!f.unknown.empty())
        notes.push_back(f.unknown + " has no counterpart; ignored");

    // These are the defaults before the line's values apply: 0 dB gain, the band's present Q code
    // and the 12 dB slope.
    Setting s{*type, FreqToIndex(*f.fc), kGainCodeZeroDb, keptQ, kShelf12dB, f.on};
    const double table = FreqTable(s.freq);
    if (Moved(*f.fc, table))
        notes.push_back("Fc " + AsGiven(*f.fc) + " Hz moved to " + FreqText(table) + " Hz");
    // Only an ON filter gets this note, since an OFF one is bypassed anyway.
    if (f.on && (s.freq == kFreqIndexMin || s.freq == kFreqIndexMax))
        notes.push_back("Fc at the end of the table turns the band off");
    const double gain = f.gain.value_or(0.0);
    s.gain = GainCode(gain);
    if (Moved(gain, GainIndexToDb(s.gain)))
        notes.push_back("Gain " + AsGiven(gain) + " dB moved to " +
                        CTextUtil::Fixed(GainIndexToDb(s.gain), 1) + " dB");
    if (f.q) {
        // Q maps to a code as Q × 20 − 1, clamped and then rounded. Q 1.41 gives 27.2, so code 27;
        // Q 0.01 gives −0.8, clamped to 0. The note compares the given Q with what QIndexToQ makes
        // of the code.
        const double code = std::clamp(*f.q * 20.0 - 1.0, 0.0, double{kQIndexMax});
        s.q = static_cast<int>(std::lround(code));
        if (Moved(*f.q, QIndexToQ(s.q)))
            notes.push_back("Q " + AsGiven(*f.q) + " moved to " +
                            CTextUtil::Fixed(QIndexToQ(s.q), 2));
    } else if (*type == kPeak) {
        // A peaking filter without Q keeps the band's Q and says so; a shelf without Q keeps it
        // without a note.
        notes.push_back("no Q; the band keeps Q " + CTextUtil::Fixed(QIndexToQ(s.q), 2));
    }
    if (f.shelfSlope)
        s.slope = *f.shelfSlope;
    return s;
}

// Each band takes its setting; a band the text does not set becomes flat.
void Apply(const std::vector<std::optional<Setting>>& settings, CAudio_Data& program, int channel) {
    // There is one entry per band, so every band is written, including those that no line set.
    for (int b = 0; b < static_cast<int>(settings.size()); ++b) {
        CFilter& band = Band(program, channel, b);
        const auto& s = settings[static_cast<std::size_t>(b)];
        if (!s) {
            band.SetGainIndex(kGainCodeZeroDb);
            band.SetBypass(1);
            continue;
        }
        band.SetType(s->type);
        band.SetGainIndex(s->gain);
        band.SetFreqIndex(s->freq);
        band.SetQIndex(s->q);
        // Peaking bands always get slope 0; only shelves carry a slope.
        band.SetSlope(s->type == kPeak ? 0 : s->slope);
        if (!s->on)
            band.SetBypass(1);
    }
}

} // namespace

// The match ignores case. "in2" and "INB" both give 1, and "out1" gives 4; "in5", "out9" and
// "in10" give -1.
int CFilterText::ParseChannel(const std::string& text) {
    const std::string t = Upper(text);
    if (t.size() == 3 && t.starts_with("IN")) {
        const char c = t[2];
        if (c >= '1' && c <= '4')
            return c - '1';
        if (c >= 'A' && c <= 'D')
            return c - 'A';
    }
    if (t.size() == 4 && t.starts_with("OUT") && t[3] >= '1' && t[3] <= '8')
        return kInputs + (t[3] - '1');
    return -1;
}

std::string CFilterText::Export(const CAudio_Data& program, int channel) {
    std::string text;
    ForBands(program, channel, [&](int b, const CFilter& band) {
        const int type = band.GetType();
        // Band numbers in the text start at 1, while band indexes start at 0.
        text += "Filter " + std::to_string(b + 1) + ": " + (band.GetBypass() != 0 ? "OFF" : "ON");
        // Any type other than the two shelves is written as PK.
        if (type == kLowShelf || type == kHighShelf)
            text += std::string(type == kLowShelf ? " LS " : " HS ") +
                    (band.GetSlope() == kShelf6dB ? "6dB" : "12dB");
        else
            text += " PK";
        text += " Fc " + FreqText(FreqTable(band.GetFreqIndex())) + " Hz";
        text += " Gain " + CTextUtil::Fixed(GainIndexToDb(band.GetGainCode()), 1) + " dB";
        text += " Q " + CTextUtil::Fixed(QIndexToQ(band.GetQCode()), 2) + "\n";
    });
    return text;
}

int CFilterText::Import(const std::string& text, CAudio_Data& program, int channel,
                        std::vector<std::string>& warnings) {
    // Read everything first, so that a text without a usable line changes nothing.
    const int bands = BandCount(program, channel);
    // Both vectors are indexed by band. givenOnLine holds the line that first named a band, and 0
    // means none yet, which works because line numbers start at 1.
    std::vector<std::optional<Setting>> settings(static_cast<std::size_t>(bands));
    std::vector<int> givenOnLine(static_cast<std::size_t>(bands), 0);
    int taken = 0;
    std::size_t shown = 0, untold = 0;
    // shown counts every warning, and past kMaxWarnings the rest only raise untold, reported in
    // one closing line. Each kept warning is escaped, since it may quote the file.
    const auto warn = [&](const std::string& warning) {
        if (shown++ < kMaxWarnings)
            warnings.push_back(Escaped(warning));
        else
            ++untold;
    };
    LineReader reader(text);
    int lineNo = 0;
    for (std::string_view view; reader.Next(view);) {
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // Overlong lines are skipped before any copy or parse.
        if (view.size() > kMaxLineBytes) {
            warn(where + "longer than " + std::to_string(kMaxLineBytes) + " bytes; ignored");
            continue;
        }
        const std::string line(view);
        std::string error;
        const auto f = ParseLine(line, error);
        if (!f) {
            // With no error, the line had no "Filter" word. Blank lines and lines starting with
            // '#' pass silently, and anything else is reported.
            if (!error.empty())
                warn(where + error + "; ignored");
            else if (line.find_first_not_of(" \t") != std::string::npos && line[0] != '#')
                warn(where + "\"" + line + "\" has no counterpart; ignored");
            continue;
        }
        const bool none = f->type == "NONE";
        // The number is compared as a double before the int cast, so a huge filter number is
        // caught here. A NONE line beyond the bands is dropped without a warning.
        if (f->number > bands) {
            // An unused slot of a longer list loses nothing by being left out.
            if (!none)
                warn(where + "Filter " + AsGiven(f->number) + ": no band " + AsGiven(f->number) +
                     " (this channel has " + std::to_string(bands) + "); ignored");
            continue;
        }
        const int band = static_cast<int>(f->number) - 1;
        const std::string name = where + "Filter " + std::to_string(band + 1) + ": ";
        int& firstLine = givenOnLine[static_cast<std::size_t>(band)];
        // The first line that names a band wins; each later one is reported together with the
        // first line's number.
        if (firstLine != 0) {
            warn(name + "band " + std::to_string(band + 1) + " was already given on line " +
                 std::to_string(firstLine) + "; ignored");
            continue;
        }
        firstLine = lineNo;
        // A NONE line claims the band but leaves its setting empty, so Apply makes that band flat.
        if (none)
            continue;
        std::vector<std::string> notes;
        auto& setting = settings[static_cast<std::size_t>(band)];
        // The band's present Q code goes in so that a line without Q keeps it.
        setting = ToSetting(*f, channel < kInputs, Band(program, channel, band).GetQCode(), notes);
        if (!notes.empty()) {
            std::string joined = name;
            for (std::size_t i = 0; i < notes.size(); ++i)
                joined += (i == 0 ? "" : "; ") + notes[i];
            warn(joined);
        }
        // Only lines that produced a setting count. A text holding nothing but NONE lines or
        // refused filters leaves the program untouched.
        taken += setting ? 1 : 0;
    }
    if (untold > 0)
        warnings.push_back(std::to_string(untold) + " more warnings not shown");
    if (taken > 0)
        Apply(settings, program, channel);
    return taken;
}
