/*
 * Converts one channel's equaliser bands in a CAudio_Data program to and from filter text lines
 * such as "Filter 1: ON PK Fc 1000 Hz Gain -3.0 dB Q 1.41". Channels 0..3 are the inputs and 4..11
 * the outputs, and the helpers pick GetIn or GetOut by that split. Export writes one line per band
 * from the stored table indices. Import parses every line into settings, snapping each value to a
 * table index with a warning when it moves, and only then writes them to the bands in order,
 * bypassing any bands left over.
 */
#include "tools/CFilterText.h"

#include "model/CAudio_Data.h"
#include "model/ValueScales.h"
#include "tools/CTextUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

constexpr int kInputs = 4;
constexpr int kChannels = 12;
// Type codes as read by GetType and written by SetType; the shelf slope codes follow.
constexpr int kPeak = 0;
constexpr int kLowShelf = 1;
constexpr int kHighShelf = 2;
constexpr int kShelf6dB = 0;
constexpr int kShelf12dB = 1;
constexpr double kHundredHz = 100.0; // the table has one decimal below this

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Calls fn(index, band) for each band of the channel. The channel is not checked, so it must be
// 0..11 as ParseChannel gives.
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
    // The 1e-6 tolerance keeps a value that already sits on the scale, such as -3.0 dB read back
    // as -3.0, from being reported as moved.
    return std::fabs(from - to) > 1e-6;
}

// The value as it was written, without padding or rounding.
std::string AsGiven(double value) {
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // such as "1000" or "2.75". Fixed is the fallback if that fails.
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : CTextUtil::Fixed(value, 2);
}

std::string FreqText(double hz) {
    // Example: 31.5 prints as "31.5" and 1000 as "1000".
    return CTextUtil::Fixed(hz, hz < kHundredHz ? 1 : 0);
}

// One filter line, as read.
struct FilterLine {
    int number = 0;
    bool on = true;
    std::string type;
    std::optional<int> shelfSlope;
    std::optional<double> fc, gain, q;
    std::string unknown; // a keyword this format has but the processor has no use for
};

// Returns nullopt with `error` left empty for a line not starting with "Filter" (blank, comment or
// other text). It returns nullopt with `error` set for a malformed Filter line, and Import tells
// the two apart.
std::optional<FilterLine> ParseLine(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (Upper(word) != "FILTER")
        return std::nullopt;
    FilterLine f;
    std::string number;
    in >> number;
    // Accepts both "Filter 3:" and "Filter 3 :"; in the second form the colon must be the next
    // word.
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
    // The number must be whole and at least 1, so "2.5" and "0" are refused. It is used only in
    // messages, and bands are filled in line order.
    if (!n || *n < 1 || *n != std::floor(*n)) {
        error = "bad filter number \"" + number + "\"";
        return std::nullopt;
    }
    f.number = static_cast<int>(*n);
    std::string state;
    in >> state;
    state = Upper(state);
    if (state != "ON" && state != "OFF") {
        error = "expected ON or OFF";
        return std::nullopt;
    }
    f.on = state == "ON";
    in >> f.type;
    f.type = Upper(f.type);
    std::vector<std::string> rest;
    while (in >> word)
        rest.push_back(word);
    // Keywords may come in any order. "Hz" and "dB" are skipped, "6dB" or "12dB" sets the shelf
    // slope, and only the first unknown keyword is kept for a warning.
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
        // A keyword at the end of the line, or followed by text that is not a number, fails the
        // whole line.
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
    // Types arrive upper-cased, so "pk" and "Peq" both give a peak.
    if (type == "PK" || type == "PEQ")
        return kPeak;
    if (type == "LS" || type == "LSC")
        return kLowShelf;
    if (type == "HS" || type == "HSC")
        return kHighShelf;
    return std::nullopt;
}

} // namespace

// Letters A..D equal 1..4: "inB" gives 1, and "out3" gives 4 + 2 = 6. Anything else, such as "in5"
// or "out0", gives -1.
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
        // The number printed is the band index plus 1, and a nonzero bypass prints as OFF.
        text += "Filter " + std::to_string(b + 1) + ": " + (band.GetBypass() != 0 ? "OFF" : "ON");
        // Only the two shelf types carry a slope; every other stored type is written as PK.
        if (type == kLowShelf || type == kHighShelf)
            text += std::string(type == kLowShelf ? " LS " : " HS ") +
                    (band.GetSlope() == kShelf6dB ? "6dB" : "12dB");
        else
            text += " PK";
        // Frequency, gain and Q are stored as indices and turned into values through the
        // ValueScales tables.
        text += " Fc " + FreqText(FreqTable(band.GetFreqIndex())) + " Hz";
        text += " Gain " + CTextUtil::Fixed(GainIndexToDb(band.GetGainCode()), 1) + " dB";
        text += " Q " + CTextUtil::Fixed(QIndexToQ(band.GetQCode()), 2) + "\n";
    });
    return text;
}

int CFilterText::Import(const std::string& text, CAudio_Data& program, int channel,
                        std::vector<std::string>& warnings) {
    // Read everything first, so that a text without a usable line changes nothing.
    struct Setting {
        int type, freq, gain, q, slope;
        bool on;
    };
    std::vector<Setting> settings;
    const int bands = BandCount(program, channel);
    std::istringstream lines(text);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        std::string error;
        const auto f = ParseLine(line, error);
        if (!f) {
            if (!error.empty())
                warnings.push_back(where + error + "; ignored");
            else if (line.find_first_not_of(" \t\r") != std::string::npos && line[0] != '#')
                warnings.push_back(where + "\"" + line + "\" has no counterpart; ignored");
            continue;
        }
        const std::string name = where + "Filter " + std::to_string(f->number);
        // "NONE" lines are skipped without a warning and take no band.
        if (f->type == "NONE")
            continue;
        const auto type = TypeOf(f->type);
        if (!type) {
            warnings.push_back(name + ": type " + f->type + " has no counterpart; ignored");
            continue;
        }
        if (*type != kPeak && channel < kInputs) {
            warnings.push_back(name + ": input bands are peaking only; ignored");
            continue;
        }
        if (!f->fc) {
            warnings.push_back(name + ": no Fc; ignored");
            continue;
        }
        // Once every band has a setting, further lines are warned about and dropped.
        if (static_cast<int>(settings.size()) == bands) {
            warnings.push_back(name + ": all " + std::to_string(bands) + " bands taken; ignored");
            continue;
        }
        if (!f->unknown.empty())
            warnings.push_back(name + ": " + f->unknown + " has no counterpart; ignored");

        // Defaults are the 0 dB gain code, a Q set below and a 12 dB slope unless the line names
        // one.
        Setting s{*type, FreqToIndex(*f->fc), kGainCodeZeroDb, 0, kShelf12dB, f->on};
        const double table = FreqTable(s.freq);
        if (Moved(*f->fc, table))
            warnings.push_back(name + ": Fc " + AsGiven(*f->fc) + " Hz moved to " +
                               FreqText(table) + " Hz");
        // Warned only for a band that is on; the setting is still taken at that index.
        if (f->on && (s.freq == kFreqIndexMin || s.freq == kFreqIndexMax))
            warnings.push_back(name + ": Fc at the end of the table turns the band off");
        const double gain = f->gain.value_or(0.0);
        // Gain index is round((dB + 20) × 10), clamped to 0..kGainIndexMax. For example, -3 dB
        // gives 170, and a missing gain counts as 0 dB, giving 200.
        s.gain = std::clamp(static_cast<int>(std::lround((gain + 20.0) * 10.0)), 0, kGainIndexMax);
        if (Moved(gain, GainIndexToDb(s.gain)))
            warnings.push_back(name + ": Gain " + AsGiven(gain) + " dB moved to " +
                               CTextUtil::Fixed(GainIndexToDb(s.gain), 1) + " dB");
        if (f->q) {
            // Q index is round(Q × 20 − 1), clamped to 0..kQIndexMax. For example, Q 1.41 gives
            // round(27.2) = 27.
            s.q = std::clamp(static_cast<int>(std::lround(*f->q * 20.0 - 1.0)), 0, kQIndexMax);
            if (Moved(*f->q, QIndexToQ(s.q)))
                warnings.push_back(name + ": Q " + AsGiven(*f->q) + " moved to " +
                                   CTextUtil::Fixed(QIndexToQ(s.q), 2));
        } else {
            // settings.size() is the index of the band this setting will land on, so that band
            // keeps its current Q code.
            s.q = Band(program, channel, static_cast<int>(settings.size())).GetQCode();
            if (*type == kPeak)
                warnings.push_back(name + ": no Q; the band keeps Q " +
                                   CTextUtil::Fixed(QIndexToQ(s.q), 2));
        }
        if (f->shelfSlope)
            s.slope = *f->shelfSlope;
        settings.push_back(s);
    }
    if (settings.empty())
        return 0;
    // Bands past the last setting get the 0 dB gain code and are bypassed, so three lines leave at
    // most three bands active.
    for (int b = 0; b < bands; ++b) {
        CFilter& band = Band(program, channel, b);
        if (b >= static_cast<int>(settings.size())) {
            band.SetGainIndex(kGainCodeZeroDb);
            band.SetBypass(1);
            continue;
        }
        const Setting& s = settings[static_cast<std::size_t>(b)];
        band.SetType(s.type);
        band.SetGainIndex(s.gain);
        band.SetFreqIndex(s.freq);
        band.SetQIndex(s.q);
        // Peaks are always written with slope 0, whatever the line said.
        band.SetSlope(s.type == kPeak ? 0 : s.slope);
        if (!s.on)
            band.SetBypass(1);
    }
    return static_cast<int>(settings.size());
}
