/*
 * Reports, for each input, which outputs play it and the crossover junctions between those
 * outputs, with the current summed figures and a suggested polarity or delay change. Run loads one
 * program from a file or from a processor's live settings and derives its signal paths once. For
 * each selected input it then rebuilds a SystemView and asks junctions::Analyse for the junctions,
 * building the text report and the JSON side by side. Only one of the two is printed, followed by
 * a closing line with the junction total.
 */
#include "tools/CSystemCommand.h"

#include "model/CAudio_Data.h"
#include "model/ProgramPaths.h"
#include "response/Junctions.h"
#include "response/SystemView.h"
#include "tools/CDeviceLink.h"
#include "tools/CFileCommands.h"
#include "tools/CLinkSteps.h"
#include "tools/COutput.h"
#include "tools/CSay.h"
#include "tools/CSettingsText.h"
#include "tools/CTextUtil.h"
#include "tools/ExitCodes.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

constexpr const char* kCommand = "system";

std::string InputName(int input) {
    return std::string(1, static_cast<char>('A' + input));
}

// A plus sign goes before zero and positive values; Fixed already prints values that round to zero
// without a minus sign.
std::string Signed(double dB) {
    return (dB >= 0.0 ? "+" : "") + CTextUtil::Fixed(dB, 2);
}

std::string Hz(double hz) {
    return CTextUtil::Fixed(hz, 1) + " Hz";
}

std::string CornerText(const char* kind, const CrossoverCorner& c) {
    return std::string(kind) + " " + Hz(c.hz) + " " + CSettingsText::FamilyText(c.family) + " " +
           CSettingsText::SlopeText(c.slope);
}

std::string FiguresText(const JunctionFigures& f) {
    return "crossover " + Hz(f.crossoverHz) + ", sum " + Signed(f.sumDb) +
           " dB over the outputs' mean, dip " + Signed(f.dipDb) + " dB at " + Hz(f.dipHz) +
           ", bump " + Signed(f.bumpDb) + " dB at " + Hz(f.bumpHz);
}

// A negative output index means no change is suggested. Otherwise the output is shown counting
// from 1, with its polarity and its delay to three decimals.
std::string ChangeText(const JunctionSuggestion& s) {
    if (s.output < 0)
        return "keep as is";
    return "output " + std::to_string(s.output + 1) + " " + (s.inverted ? "POL--" : "POL+") +
           ", delay " + CTextUtil::Fixed(s.delayMs, 3) + " ms";
}

nlohmann::json CornerJson(const CrossoverCorner& c) {
    return {{"hz", c.hz},
            {"family", CSettingsText::FamilyText(c.family)},
            {"slope", CSettingsText::SlopeText(c.slope)}};
}

nlohmann::json FiguresJson(const JunctionFigures& f) {
    return {{"crossover_hz", f.crossoverHz}, {"sum_db", f.sumDb}, {"dip_db", f.dipDb},
            {"dip_hz", f.dipHz},             {"bump_db", f.bumpDb}, {"bump_hz", f.bumpHz}};
}

// Output numbers count from 1 to match the text. The suggestion's output, polarity and delay
// fields appear only when a change is suggested, while the figures it would reach are always
// present.
nlohmann::json JunctionJson(const Junction& j) {
    nlohmann::json suggestion = {{"change", j.suggestion.output >= 0},
                                 {"reached", FiguresJson(j.suggestion.reached)}};
    if (j.suggestion.output >= 0) {
        suggestion["output"] = j.suggestion.output + 1;
        suggestion["polarity"] = j.suggestion.inverted ? "POL--" : "POL+";
        suggestion["delay_position"] = j.suggestion.delayPosition;
        suggestion["delay_ms"] = j.suggestion.delayMs;
    }
    return {{"lower", j.lower + 1},
            {"upper", j.upper + 1},
            {"low_pass", CornerJson(j.lowPass)},
            {"high_pass", CornerJson(j.highPass)},
            {"now", FiguresJson(j.now)},
            {"suggestion", suggestion}};
}

// Builds three parallel arrays with one entry per grid frequency: the level and phase of the
// view's summed response. It reads the view as last rebuilt, so it must follow Rebuild for the
// same input.
nlohmann::json SumJson(const SystemView& view) {
    nlohmann::json hz = nlohmann::json::array();
    nlohmann::json db = nlohmann::json::array();
    nlohmann::json degrees = nlohmann::json::array();
    for (int i = 0; i < view.Grid().Size(); ++i) {
        hz.push_back(view.Grid().Freq(i));
        db.push_back(LevelDb(view.Sum()[i]));
        degrees.push_back(PhaseDegrees(view.Sum()[i]));
    }
    return {{"hz", hz}, {"db", db}, {"degrees", degrees}};
}

} // namespace

// Clearing bit 0x20 upper-cases a letter: "c" (0x63) becomes 'C' (0x43), giving 2. Other
// characters change too, but they land outside the accepted letters and are rejected, as is any
// text that is not exactly one character long.
std::optional<int> CSystemCommand::ParseInput(const std::string& text) {
    if (text.size() != 1)
        return std::nullopt;
    const char c = static_cast<char>(text[0] & ~0x20);
    if (c < 'A' || c >= 'A' + kSystemInputs)
        return std::nullopt;
    return c - 'A';
}

int CSystemCommand::Run(const Request& request) {
    // True when both a file and a live target are given, or when neither is.
    if (request.file.empty() == !request.live.has_value())
        return CSay::Line(kCommand, "give a program file or --port and --id, not both",
                          kExitUsage);
    auto program = std::make_unique<CAudio_Data>();
    std::string source = request.file;
    if (request.live) {
        int rc = kExitOk;
        // On failure ReadLive sets rc, which becomes the exit code.
        const auto link = CLineCommands::ReadLive(kCommand, *request.live, rc);
        if (!link)
            return rc;
        program->CopyFrom(link->Live());
        // For a live read, the source named in the output is the device's location instead of the
        // empty file name.
        source = CLinkSteps::Where(*request.live);
    } else if (const int rc = CFileCommands::LoadProgram(kCommand, request.file, *program);
               rc != kExitOk) {
        return rc;
    }

    // The paths are derived once and reused for every input.
    const SystemPaths paths = program_paths::Of(*program);
    SystemView view;
    nlohmann::json inputs = nlohmann::json::array();
    std::ostringstream text;
    std::size_t junctionCount = 0;
    for (int input = 0; input < kSystemInputs; ++input) {
        // When an input is given, all others are skipped, so the JSON list holds that input only.
        if (request.input && *request.input != input)
            continue;
        view.Rebuild(paths, input);
        nlohmann::json outputs = nlohmann::json::array();
        std::string outputText;
        for (int o = 0; o < kSystemOutputs; ++o) {
            if (!view.Feeds(o))
                continue;
            outputs.push_back(o + 1);
            outputText += (outputText.empty() ? "" : ", ") + std::to_string(o + 1);
        }
        const std::vector<Junction> found = junctions::Analyse(paths, input);
        junctionCount += found.size();
        nlohmann::json list = nlohmann::json::array();
        text << "Input " << InputName(input) << ": "
             << (outputText.empty() ? "no output plays it" : "outputs " + outputText) << '\n';
        // "no junctions" is printed only when some output plays the input; otherwise the heading
        // line already says that none does.
        if (!outputText.empty() && found.empty())
            text << "  no junctions\n";
        for (const Junction& j : found) {
            list.push_back(JunctionJson(j));
            text << "  outputs " << j.lower + 1 << " and " << j.upper + 1 << ": "
                 << CornerText("low-pass", j.lowPass) << ", "
                 << CornerText("high-pass", j.highPass) << '\n'
                 << "    now:        " << FiguresText(j.now) << '\n'
                 << "    suggestion: " << ChangeText(j.suggestion);
            if (j.suggestion.output >= 0)
                text << ": " << FiguresText(j.suggestion.reached);
            text << '\n';
        }
        inputs.push_back({{"input", InputName(input)},
                          {"outputs", outputs},
                          {"junctions", list},
                          {"sum", SumJson(view)}});
    }
    if (request.json)
        std::cout << nlohmann::json{{"source", source}, {"inputs", inputs}}.dump(2) << '\n';
    else
        std::cout << text.str();
    // If the output cannot be flushed, the command fails with kExitRefused even though the report
    // was built.
    if (!COutput::Flush(kCommand))
        return kExitRefused;
    // The count covers every input shown, with the noun made singular or plural: "1 junction", "2
    // junctions".
    return CSay::Line(kCommand,
                      source + ": " + std::to_string(junctionCount) +
                          (junctionCount == 1 ? " junction" : " junctions"),
                      kExitOk);
}
