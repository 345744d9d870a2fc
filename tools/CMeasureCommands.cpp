/*
 * Implements "eq fit" and "eq predict" for one output of a program file. Load checks the channel
 * and smoothing, reads the program, and averages the measurement files into one grid curve. Fit
 * parses the target and range, limits boost, cut and Q, and fits bands with eqfit::Fit against the
 * output's current settings. It prints the report and flushes it before applying the bands and
 * saving the program, so the file changes only after the report is out. Predict checks the output
 * path, runs the measurement through the output's settings and writes an FRD file.
 */
#include "tools/CMeasureCommands.h"

#include "engine/CTextUtil.h"
#include "measure/CurveMath.h"
#include "measure/EqFit.h"
#include "measure/FrdExport.h"
#include "measure/MeasurementFile.h"
#include "measure/MeasurementSet.h"
#include "measure/Prediction.h"
#include "measure/Target.h"
#include "model/ChannelNumbers.h"
#include "model/ProgramFile.h"
#include "tools/CFileCommands.h"
#include "tools/COutput.h"
#include "tools/CPathRefusal.h"
#include "tools/CSay.h"
#include "tools/ExitCodes.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

constexpr std::string_view kTiltPrefix = "tilt:";

// The whole text must parse and the value must be finite: "1.5x", " 2", an empty string and "inf"
// all fail.
bool ParseDouble(std::string_view text, double& v) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

// Everything a command needs before it fits or predicts; the exit code on failure.
struct Loaded {
    // The program lives on the heap and Load fills it. Fit edits one of its outputs in place and
    // saves the whole program.
    std::unique_ptr<CAudio_Data> program = std::make_unique<CAudio_Data>();
    int output = 0;
    GridCurve measured;
};

int Load(const std::string& command, const CMeasureCommands::Request& r, Loaded& l) {
    const int channel = CFileCommands::Channel(command, r.channel);
    if (channel < 0)
        return kExitUsage;
    // Channel numbers below kFirstOutputChannel are inputs and are refused. The output index
    // counts from the first output channel.
    if (channel < kFirstOutputChannel)
        return CSay::Line(command, "measurements belong to an output (out1..out8)", kExitUsage);
    l.output = channel - kFirstOutputChannel;
    // 0 means no smoothing and skips the check; any other value must pass IsSmoothingFraction.
    if (r.smooth != 0 && !curve::IsSmoothingFraction(r.smooth))
        return CSay::Line(command, "smoothing is 0 (none), 3, 6, 12 or 24 (1/N octave)", kExitUsage);
    if (const int rc = CFileCommands::LoadProgram(command, r.file, *l.program); rc != kExitOk)
        return rc;
    const std::vector<std::filesystem::path> files(r.measurements.begin(), r.measurements.end());
    // ReadAveraged averages every file onto one curve, smoothed by r.smooth; a read error refuses
    // the command.
    if (const FileResult read = measurement::ReadAveraged(files, {r.decimalComma}, r.smooth, l.measured);
        !read)
        return CSay::Line(command, read.error, kExitRefused);
    return kExitOk;
}

int ParseTarget(const std::string& command, const CMeasureCommands::Request& r, TargetShape& t) {
    // "flat" keeps the default TargetShape. "tilt:-1.5" becomes a tilt of -1.5 dB per decade;
    // "tilt:25" and "tilt:" are refused. Any other text is read as a curve file.
    if (r.target == "flat")
        return kExitOk;
    if (r.target.starts_with(kTiltPrefix)) {
        t.kind = TargetShape::Kind::Tilt;
        if (!ParseDouble(std::string_view(r.target).substr(kTiltPrefix.size()), t.tiltDbPerDecade) ||
            std::fabs(t.tiltDbPerDecade) > 20.0)
            return CSay::Line(command, "a tilt is tilt:DB_PER_DECADE, -20..20 (tilt:-1.5)", kExitUsage);
        return kExitOk;
    }
    t.kind = TargetShape::Kind::Points;
    if (const FileResult read = ReadCurveFile(r.target, {r.decimalComma}, t.points); !read)
        return CSay::Line(command, "target " + read.error, kExitRefused);
    return kExitOk;
}

int ParseRange(const std::string& command, const std::string& text, GridRange& range) {
    // The split is at the first '-': "80-16000" gives 80 and 16000, while "-5-100" leaves an empty
    // low part and fails. RangeFromHz decides the order and bounds.
    const auto dash = text.find('-');
    double lo = 0.0, hi = 0.0;
    if (dash == std::string::npos || !ParseDouble(std::string_view(text).substr(0, dash), lo) ||
        !ParseDouble(std::string_view(text).substr(dash + 1), hi) || !grid::RangeFromHz(lo, hi, range))
        return CSay::Line(command, "a range is LO-HI in Hz, LO below HI, within 20-20000 (80-16000)",
                          kExitUsage);
    return kExitOk;
}

// Only the two shelf types have their own names; every other type, peaks included, is reported as
// "Parameter".
const char* TypeName(int type) {
    switch (type) {
    case kFilterLowShelf:
        return "Lo_Shelf";
    case kFilterHighShelf:
        return "Hi_Shelf";
    default:
        return "Parameter";
    }
}

nlohmann::json FiguresJson(const FitFigures& f) {
    return {{"rms_db", f.rmsDb}, {"within_1db_share", f.withinShare}, {"worst_db", f.worstDb}};
}

std::string FiguresText(const FitFigures& f) {
    return "RMS " + CTextUtil::Fixed(f.rmsDb, 2) + " dB, " + CTextUtil::Fixed(100.0 * f.withinShare, 1) +
           " % within ±1 dB, worst " + CTextUtil::Fixed(f.worstDb, 2) + " dB";
}

void PrintReport(const CMeasureCommands::Request& r, const FitResult& fit, bool json) {
    if (json) {
        nlohmann::json bands = nlohmann::json::array();
        for (const FitBand& b : fit.bands) {
            // Slots are zero-based and printed one-based. Frequency and gain appear both as values
            // and as the raw indices they come from.
            nlohmann::json band = {{"band", b.slot + 1},
                                   {"type", TypeName(b.type)},
                                   {"freq_hz", FreqTable(b.freqIndex)},
                                   {"gain_db", GainIndexToDb(b.gainIndex)},
                                   {"freq_index", b.freqIndex},
                                   {"gain_code", b.gainIndex}};
            // Peak bands report Q; the other types report their raw slope code.
            if (b.type == kFilterPeak) {
                band["q"] = QIndexToQ(b.qIndex);
                band["q_code"] = b.qIndex;
            } else {
                band["slope"] = b.slope;
            }
            bands.push_back(std::move(band));
        }
        // Cleared slots are bands the fit set flat, listed one-based like the bands.
        nlohmann::json cleared = nlohmann::json::array();
        for (int slot : fit.clearedSlots)
            cleared.push_back(slot + 1);
        const nlohmann::json out = {
            {"channel", r.channel},
            {"range", {{"low_hz", fit.range.LowHz()}, {"high_hz", fit.range.HighHz()}, {"points", fit.after.points}}},
            {"before", FiguresJson(fit.before)},
            {"after", FiguresJson(fit.after)},
            {"bands", bands},
            {"cleared", cleared}};
        std::cout << out.dump(2) << '\n';
        return;
    }
    std::cout << "range " << CTextUtil::Fixed(fit.range.LowHz(), 1) << "-"
              << CTextUtil::Fixed(fit.range.HighHz(), 1) << " Hz, " << fit.after.points << " points\n"
              << "before: " << FiguresText(fit.before) << '\n'
              << "after:  " << FiguresText(fit.after) << '\n';
    for (const FitBand& b : fit.bands) {
        std::cout << "band " << b.slot + 1 << ": " << TypeName(b.type) << ' '
                  << CTextUtil::Fixed(FreqTable(b.freqIndex), FreqTable(b.freqIndex) < 100 ? 1 : 0) << " Hz "
                  << CTextUtil::Fixed(GainIndexToDb(b.gainIndex), 1) << " dB";
        if (b.type == kFilterPeak)
            std::cout << " Q " << CTextUtil::Fixed(QIndexToQ(b.qIndex), 2);
        else
            std::cout << " slope " << (b.slope == 0 ? 6 : 12);
        std::cout << '\n';
    }
    for (int slot : fit.clearedSlots)
        std::cout << "band " << slot + 1 << ": flat\n";
}

// Rounds q·20 − 1: a Q of 1.0 gives index 19 and 0.5 gives 9.
int QIndexOf(double q) { return static_cast<int>(std::lround(q * 20.0 - 1.0)); }

} // namespace

int CMeasureCommands::Fit(const Request& r) {
    const std::string command = "eq fit";
    Loaded l;
    TargetShape targetShape;
    if (const int rc = Load(command, r, l); rc != kExitOk)
        return rc;
    if (const int rc = ParseTarget(command, r, targetShape); rc != kExitOk)
        return rc;
    // A reference into the loaded program, so eqfit::Apply below changes what SaveProgramFile
    // writes.
    CAudio_OutData& out = l.program->GetOut(l.output);
    // The output's own default range is used unless a range was given.
    GridRange range = predict::DefaultRange(out);
    if (!r.range.empty())
        if (const int rc = ParseRange(command, r.range, range); rc != kExitOk)
            return rc;
    FitOptions options;
    options.bands = r.bands;
    options.replaceBands = r.replace;
    options.maxBoostDb = r.maxBoostDb;
    options.maxCutDb = r.maxCutDb;
    options.minQIndex = QIndexOf(r.minQ);
    options.maxQIndex = QIndexOf(r.maxQ);
    const FitResult fit = eqfit::Fit(l.measured, target::OnGrid(targetShape), range, out, options);
    if (!fit.ok)
        return CSay::Line(command, r.channel + ": " + fit.error + "; " + r.file + " left as it was",
                          kExitRefused);
    PrintReport(r, fit, r.json);
    // A failed flush refuses the command before the file is touched.
    if (!COutput::Flush(command))
        return kExitRefused;
    // With no band to set and none to clear, the command ends successfully and leaves the file as
    // it was.
    if (fit.bands.empty() && fit.clearedSlots.empty())
        return CSay::Line(command, "no band improves " + r.channel + "; " + r.file + " left as it was",
                          kExitOk);
    eqfit::Apply(fit, out);
    if (const FileResult saved = SaveProgramFile(r.file, *l.program); !saved)
        return CSay::Line(command, CTextUtil::InFile(r.file, saved.error), kExitRefused);
    return CSay::Line(command,
                      std::to_string(fit.bands.size()) + " bands of " + r.channel + " written to " + r.file,
                      kExitOk);
}

int CMeasureCommands::Predict(const Request& r) {
    const std::string command = "eq predict";
    // The output path is checked before anything is read, so a refused path costs no file reads.
    if (const int rc = CPathRefusal::Output(command, r.output); rc != kExitOk)
        return rc;
    Loaded l;
    if (const int rc = Load(command, r, l); rc != kExitOk)
        return rc;
    const CAudio_OutData& out = l.program->GetOut(l.output);
    // The grid keeps its points; those without a usable value are marked invalid in
    // predicted.valid.
    const GridCurve predicted = predict::Predict(l.measured, out);
    const std::string title = "predicted response of " + r.channel + " in " + r.file +
                              ": the measurement with the output's equaliser, crossover and gain";
    if (const FileResult w = frd::Write(r.output, predicted, title); !w)
        return CSay::Line(command, w.error, kExitRefused);
    int points = 0;
    // Only valid grid points are counted in the closing line.
    for (bool v : predicted.valid)
        points += v ? 1 : 0;
    return CSay::Line(command, std::to_string(points) + " points of " + r.channel + " written to " + r.output,
                      kExitOk);
}
