#pragma once

#include "model/CAudio_Data.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

// One setting of a program as the console shows it: the channel it belongs to, what it is, the
// text in the console's own units, and the codes the processor holds.
struct SettingLine {
    std::string section; // "Program", "Input A", "Output 3"; a bank prefixes "Slot 7 "
    std::string key;     // "Gain", "Band 2", ...
    std::string text;
    std::vector<int> codes;
    std::optional<std::string> raw; // a name's bytes as the file holds them
};

// Every setting of a program or a bank, in a fixed order, for show and diff.
class CSettingsText {
public:
    static std::vector<SettingLine> Describe(const CAudio_Data& program,
                                             const std::string& prefix = {});
    // Grouped by section: a heading line, then "  key: text" lines.
    static std::string Format(const std::vector<SettingLine>& lines);
    // {"sections": [{"section": ..., "settings": [{"key", "text", "codes"}]}]}
    static nlohmann::json ToJson(const std::vector<SettingLine>& lines);

    // Texts the processor model names its values by.
    static std::string FilterTypeText(int type);
    static std::string ReleaseText(int attack, int release);
    // Crossover family ("Lin-Ril", "Bessel", "ButterW") and slope ("12dB" .. "48dB").
    static std::string FamilyText(int family);
    static std::string SlopeText(int slope);
};
