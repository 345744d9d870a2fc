/*
 * Turns a program's settings into SettingLine records and renders them as indented text or as
 * JSON. Describe reads the program name first, then each input and each output in index order.
 * Every line pairs the console's display text with the raw codes it came from, and name lines also
 * keep their original bytes. Format and ToJson start a new group whenever the section changes from
 * one line to the next, so they depend on Describe keeping each channel's lines together. The
 * local helpers map codes to the console's wording and print "?" and the number for any code
 * outside a table.
 */
#include "tools/CSettingsText.h"

#include "model/FieldFormat.h"
#include "model/ValueScales.h"
#include "tools/CTextUtil.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

constexpr std::array<const char*, 5> kTypeText = {"Parameter", "Lo_Shelf", "Hi_Shelf", "High-pass",
                                                  "Low-pass"};
constexpr std::array<const char*, 3> kFamilyText = {"Lin-Ril", "Bessel", "ButterW"};
constexpr std::array<const char*, 4> kCrossoverSlopeText = {"12dB", "18dB", "24dB", "48dB"};
constexpr std::array<const char*, 2> kShelfSlopeText = {"6", "12"};
constexpr std::array<int, 6> kReleaseFactor = {2, 4, 6, 8, 16, 32};
constexpr int kAttackWholeFrom = 7; // attack positions from here on are whole milliseconds
constexpr int kGainMax = 400;
constexpr int kOutputGainMax = 240;
constexpr int kThresholdMax = 80;
constexpr double kGainStep = 0.1;
constexpr double kThresholdStep = 0.5;

// A code outside the table, negative ones included, prints as "?" followed by the number instead
// of indexing past the end: Pick(kFamilyText, 5) gives "?5".
template <std::size_t N> std::string Pick(const std::array<const char*, N>& texts, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= N)
        return "?" + std::to_string(i);
    return texts[static_cast<std::size_t>(i)];
}

// The name is converted to UTF-8 before it is quoted, so a Latin-1 name reads correctly; Describe
// keeps the original bytes separately.
std::string Quoted(const std::string& name) {
    return "\"" + CTextUtil::NameAsUtf8(name) + "\"";
}

// Any nonzero code counts as on, so only 0 prints MUTE.
std::string OnText(int on) {
    return on != 0 ? "ON" : "MUTE";
}

std::string PolarityText(int polarity) {
    return polarity != 0 ? "POL+" : "POL--";
}

// Delay positions run from 0 to kDelayPositionMax; FormatPosition gives the number and the unit is
// appended here.
std::string DelayText(int p) {
    return FormatPosition(kFormatDelayMs, p, 0, kDelayPositionMax, 0) + " ms";
}

// Bit i of the mask stands for input letter 'A' + i, and only the low four bits are read. For
// example, 0b0101 gives "A+C", and a mask with none of them set gives "none".
std::string RouteText(int bits) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        if ((bits & (1 << i)) != 0)
            text += (text.empty() ? "" : "+") + std::string(1, static_cast<char>('A' + i));
    return text.empty() ? "none" : text;
}

std::string BandText(const CFilter& band) {
    const int freq = band.GetFreqIndex();
    std::string text = CSettingsText::FilterTypeText(band.GetType()) + " ";
    const std::string f = FormatPosition(kFormatEqFreq, freq, kFreqIndexMin, kFreqIndexMax, 0);
    // A frequency shown as "OFF" gets no unit after it.
    text += f == "OFF" ? f : f + " Hz";
    // Gain codes run from 0 to kGainMax in kGainStep dB steps and are shown with a sign.
    text += " " + FormatPosition(kFormatSigned, band.GetGainCode(), 0, kGainMax, kGainStep) + " dB";
    // Type 0, the first entry of kTypeText, shows its Q. Every other type shows a slope taken from
    // the shelf slope table.
    if (band.GetType() == 0)
        text += " Q " + FormatPosition(kFormatQ, band.GetQCode(), 0, kQIndexMax, 0);
    else
        text += " slope " + Pick(kShelfSlopeText, band.GetSlope());
    if (band.GetBypass() != 0)
        text += " Bypass";
    return text;
}

// The codes come in a fixed order, so a diff can compare two bands number by number.
std::vector<int> BandCodes(const CFilter& band) {
    return {band.GetType(),  band.GetFreqIndex(), band.GetGainCode(),
            band.GetQCode(), band.GetSlope(),     band.GetBypass()};
}

// format selects the high-pass or low-pass frequency scale, and "OFF" is handled the same way as
// for an EQ band.
std::string CrossoverText(const CFilter& filter, int format) {
    const std::string f =
        FormatPosition(format, filter.GetFreqIndex(), kFreqIndexMin, kFreqIndexMax, 0);
    return (f == "OFF" ? f : f + " Hz") + " " + CSettingsText::FamilyText(filter.GetFamily()) +
           " " + CSettingsText::SlopeText(filter.GetSlope());
}

} // namespace

std::string CSettingsText::FamilyText(int family) {
    return Pick(kFamilyText, family);
}

std::string CSettingsText::SlopeText(int slope) {
    return Pick(kCrossoverSlopeText, slope);
}

std::string CSettingsText::FilterTypeText(int type) {
    return Pick(kTypeText, type);
}

// Release is shown as a multiple of the attack time. From kAttackWholeFrom on, attack positions
// are whole milliseconds, so the product is computed directly: release 1 (factor 4) with attack 9
// gives 4 * (9 - 6) = 12, printed as "4X (12ms)". Below that position, the attack's formatted text
// is parsed back into a number, multiplied and printed to one decimal; text that does not parse
// counts as 0 ms.
std::string CSettingsText::ReleaseText(int attack, int release) {
    if (release < 0 || release >= static_cast<int>(kReleaseFactor.size()))
        return "?" + std::to_string(release);
    const int factor = kReleaseFactor[static_cast<std::size_t>(release)];
    const std::string prefix = std::to_string(factor) + "X (";
    if (attack >= kAttackWholeFrom)
        return prefix + std::to_string(factor * (attack - (kAttackWholeFrom - 1))) + "ms)";
    const std::string attackText = FormatPosition(kFormatAttack, attack, 0, kAttackPositionMax, 0);
    const double ms = CTextUtil::ParseNumber(attackText).value_or(0);
    return prefix + CTextUtil::Fixed(factor * ms, 1) + "ms)";
}

// Lines come out as the program name, then inputs lettered from A, then outputs numbered from 1,
// with each channel's fields in a fixed order. prefix goes before every section name, so the lines
// of several programs can share one list.
std::vector<SettingLine> CSettingsText::Describe(const CAudio_Data& program,
                                                 const std::string& prefix) {
    std::vector<SettingLine> lines;
    const auto add = [&](const std::string& section, const std::string& key, std::string text,
                         std::vector<int> codes) {
        lines.push_back({prefix + section, key, std::move(text), std::move(codes), {}});
    };
    // A name's bytes stay with it: its text may have had to replace some.
    const auto addName = [&](const std::string& section, const std::string& name) {
        // Only name lines carry raw bytes, and their codes stay empty.
        lines.push_back({prefix + section, "Name", Quoted(name), {}, name});
    };
    addName("Program", program.GetName());
    for (int i = 0; i < program.GetInCount(); ++i) {
        const CAudio_InData& in = program.GetIn(i);
        const std::string section = std::string("Input ") + static_cast<char>('A' + i);
        addName(section, in.GetName());
        add(section, "On", OnText(in.GetOn()), {in.GetOn()});
        add(section, "Polarity", PolarityText(in.GetPolarity()), {in.GetPolarity()});
        add(section, "Mode", std::to_string(in.GetMode()), {in.GetMode()});
        add(section, "Delay", DelayText(in.GetDelay()), {in.GetDelay()});
        add(section, "Spare", std::to_string(in.GetSpare()), {in.GetSpare()});
        for (int b = 0; b < in.GetBandCount(); ++b)
            add(section, "Band " + std::to_string(b + 1), BandText(in.GetBand(b)),
                BandCodes(in.GetBand(b)));
    }
    for (int i = 0; i < program.GetOutCount(); ++i) {
        const CAudio_OutData& out = program.GetOut(i);
        const std::string section = "Output " + std::to_string(i + 1);
        addName(section, out.GetName());
        add(section, "On", OnText(out.GetOn()), {out.GetOn()});
        add(section, "Gain",
            FormatPosition(kFormatSigned, out.GetGain(), 0, kOutputGainMax, kGainStep) + " dB",
            {out.GetGain()});
        add(section, "Polarity", PolarityText(out.GetPolarity()), {out.GetPolarity()});
        add(section, "Route", RouteText(out.GetRoute()), {out.GetRoute()});
        add(section, "Delay", DelayText(out.GetDelay()), {out.GetDelay()});
        add(section, "Limiter threshold",
            FormatPosition(kFormatSigned, out.GetLimThreshold(), 0, kThresholdMax, kThresholdStep) +
                " dBu",
            {out.GetLimThreshold()});
        add(section, "Limiter attack",
            FormatPosition(kFormatAttack, out.GetLimAttack(), 0, kAttackPositionMax, 0) + " ms",
            {out.GetLimAttack()});
        // The attack is passed as well because release is shown as a multiple of it.
        add(section, "Limiter release", ReleaseText(out.GetLimAttack(), out.GetLimRelease()),
            {out.GetLimRelease()});
        // Crossover lines carry three codes: frequency index, family and slope.
        add(section, "High-pass", CrossoverText(out.GetHighPass(), kFormatHighPassFreq),
            {out.GetHighPass().GetFreqIndex(), out.GetHighPass().GetFamily(),
             out.GetHighPass().GetSlope()});
        add(section, "Low-pass", CrossoverText(out.GetLowPass(), kFormatLowPassFreq),
            {out.GetLowPass().GetFreqIndex(), out.GetLowPass().GetFamily(),
             out.GetLowPass().GetSlope()});
        for (int b = 0; b < out.GetBandCount(); ++b)
            add(section, "Band " + std::to_string(b + 1), BandText(out.GetBand(b)),
                BandCodes(out.GetBand(b)));
    }
    return lines;
}

// A heading is written whenever a line's section differs from the previous line's, so a section
// whose lines are not adjacent gets a second heading. The pointer points into lines, which this
// loop never changes. Every output line goes through Printable, so text taken from a name cannot
// send terminal controls.
std::string CSettingsText::Format(const std::vector<SettingLine>& lines) {
    std::string text;
    const std::string* section = nullptr;
    for (const SettingLine& line : lines) {
        if (section == nullptr || *section != line.section) {
            section = &line.section;
            text += CTextUtil::Printable(line.section) + "\n";
        }
        text += CTextUtil::Printable("  " + line.key + ": " + line.text) + "\n";
    }
    return text;
}

// Lines are grouped by comparing each with the last group made, the same adjacency rule Format
// uses. Text is not passed through Printable here because JSON escapes on its own; name lines also
// get their raw bytes as "hex".
nlohmann::json CSettingsText::ToJson(const std::vector<SettingLine>& lines) {
    nlohmann::json sections = nlohmann::json::array();
    for (const SettingLine& line : lines) {
        if (sections.empty() || sections.back()["section"] != line.section)
            sections.push_back({{"section", line.section}, {"settings", nlohmann::json::array()}});
        nlohmann::json setting = {{"key", line.key}, {"text", line.text}, {"codes", line.codes}};
        if (line.raw)
            setting["hex"] = CTextUtil::Hex(*line.raw);
        sections.back()["settings"].push_back(std::move(setting));
    }
    return {{"sections", sections}};
}
