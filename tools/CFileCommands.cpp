/*
 * Implements the dspctl commands that work on program files without the processor. show and diff
 * turn a .dia (one program) or .dat (a bank) into setting lines through CSettingsText. eq export
 * and eq import move one channel's filter bands between a .dia file and filter text through
 * CFilterText. Each command checks its path with CPathCheck, reports the outcome as a closing line
 * through CSay and returns an exit code. Output to standard output is flushed before the closing
 * line, so a failed write becomes kExitRefused.
 */
#include "tools/CFileCommands.h"

#include "model/DurableFile.h"
#include "model/ProgramFile.h"
#include "tools/CFilterText.h"
#include "tools/COutput.h"
#include "tools/CPathCheck.h"
#include "tools/CSay.h"
#include "tools/CSettingsText.h"
#include "tools/CTextUtil.h"
#include "tools/ExitCodes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

// No list of filters comes near a program file's size.
constexpr std::size_t kMaxFilterTextBytes = kMaxProgramFileBytes;

// Lower-cases, so ".DIA" matches like ".dia"; a name with no extension gives an empty string,
// which matches neither kind.
std::string Extension(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The settings of a .dia or a .dat file; the exit code on failure.
int LoadSettings(const std::string& command, const std::string& file,
                 std::vector<SettingLine>& lines) {
    // The path check comes before the extension, so a refused input is reported even for a wrong
    // extension.
    if (const int rc = CPathCheck::RefuseInput(command, file); rc != kExitOk)
        return rc;
    const std::string ext = Extension(file);
    if (ext == ".dia") {
        auto program = std::make_unique<CAudio_Data>();
        if (const FileResult r = LoadProgramFile(file, *program); !r) {
            return CSay::Line(command, CTextUtil::InFile(file, r.error), kExitRefused);
        }
        lines = CSettingsText::Describe(*program);
        return kExitOk;
    }
    if (ext == ".dat") {
        auto bank = std::make_unique<ProgramBankArray>();
        if (const FileResult r = LoadBankFile(file, *bank); !r) {
            return CSay::Line(command, CTextUtil::InFile(file, r.error), kExitRefused);
        }
        // Each slot's lines are prefixed "Slot N " counting from 1 (k = 0 gives "Slot 1 ") and
        // appended after whatever `lines` already holds.
        for (std::size_t k = 0; k < bank->size(); ++k) {
            auto slot = CSettingsText::Describe((*bank)[k], "Slot " + std::to_string(k + 1) + " ");
            lines.insert(lines.end(), slot.begin(), slot.end());
        }
        return kExitOk;
    }
    // Any other extension, or none, is a usage error rather than a refused file.
    return CSay::Line(command, file + ": not a program file (.dia for one program, .dat for thirty)",
                      kExitUsage);
}

} // namespace

int CFileCommands::LoadProgram(const std::string& command, const std::string& file,
                               CAudio_Data& program) {
    if (const int rc = CPathCheck::RefuseInput(command, file); rc != kExitOk)
        return rc;
    if (Extension(file) != ".dia") {
        return CSay::Line(command, file + ": needs a .dia program file", kExitUsage);
    }
    if (const FileResult r = LoadProgramFile(file, program); !r) {
        return CSay::Line(command, CTextUtil::InFile(file, r.error), kExitRefused);
    }
    return kExitOk;
}

namespace {

// The reason is printed here, so callers only map a negative result to kExitUsage without printing
// again.
int Channel(const std::string& command, const std::string& text) {
    const int channel = CFilterText::ParseChannel(text);
    if (channel < 0)
        CSay::Line(command, "unknown channel \"" + text + "\" (in1..in4 or inA..inD, out1..out8)",
                   kExitUsage);
    return channel;
}

// Filter text, bounded as program files are: a regular file, or standard input ("-").
FileResult ReadFilterText(const std::string& textFile, std::string& text) {
    // The bytes are assigned even when the read fails, so callers test the result before using
    // `text`.
    if (textFile != "-") {
        std::vector<std::uint8_t> bytes;
        FileResult r = ReadRegularFile(textFile, kMaxFilterTextBytes, bytes);
        text.assign(bytes.begin(), bytes.end());
        return r;
    }
    std::array<char, 65536> chunk{};
    // The condition also takes the final short chunk, where read fails but gcount is positive. The
    // size test comes after each append, so exactly kMaxFilterTextBytes is still accepted.
    while (std::cin.read(chunk.data(), chunk.size()) || std::cin.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(std::cin.gcount()));
        if (text.size() > kMaxFilterTextBytes)
            return {false, "standard input: too large (more than " +
                               std::to_string(kMaxFilterTextBytes) + " bytes)"};
    }
    // bad() separates a read error from the normal end of input, which sets only eof and fail.
    if (std::cin.bad())
        return {false, "standard input: cannot read"};
    return {true, {}};
}

} // namespace

int CFileCommands::Channel(const std::string& command, const std::string& text) {
    // The qualified name reaches the file-local helper, not this member.
    return ::Channel(command, text);
}

int CFileCommands::Show(const std::string& file, bool json) {
    std::vector<SettingLine> lines;
    if (const int rc = LoadSettings("show", file, lines); rc != kExitOk)
        return rc;
    // The count reported covers all lines, including every slot of a .dat file.
    if (json)
        std::cout << CSettingsText::ToJson(lines).dump(2) << '\n';
    else
        std::cout << CSettingsText::Format(lines);
    if (!COutput::Flush("show"))
        return kExitRefused;
    return CSay::Line("show", file + ": " + std::to_string(lines.size()) + " settings shown",
                      kExitOk);
}

int CFileCommands::Diff(const std::string& a, const std::string& b, bool json) {
    std::vector<SettingLine> left, right;
    if (const int rc = LoadSettings("diff", a, left); rc != kExitOk)
        return rc;
    if (const int rc = LoadSettings("diff", b, right); rc != kExitOk)
        return rc;
    // Lines are compared by position, so both files must give the same number of lines. A
    // differing count is the only check that their kinds match.
    if (left.size() != right.size()) {
        return CSay::Line("diff", a + " and " + b + " hold different kinds of file (.dia against .dat)",
                          kExitUsage);
    }
    nlohmann::json out = nlohmann::json::array();
    std::string section;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const SettingLine& l = left[i];
        const SettingLine& r = right[i];
        // Names compare by their bytes: two different damaged names may read the same.
        if (l.text == r.text && l.codes == r.codes && l.raw == r.raw)
            continue;
        ++differing;
        if (json) {
            nlohmann::json entry = {
                {"section", l.section}, {"key", l.key}, {"a", l.text}, {"b", r.text}};
            // Hex of the raw bytes is added only when both sides have them, so a reader can tell
            // apart names that print alike.
            if (l.raw && r.raw) {
                entry["a_hex"] = CTextUtil::Hex(*l.raw);
                entry["b_hex"] = CTextUtil::Hex(*r.raw);
            }
            out.push_back(std::move(entry));
            continue;
        }
        // A section heading is printed only when it changes from the last differing line;
        // `section` starts empty, so the first difference always gets one.
        if (l.section != section) {
            section = l.section;
            COutput::Line({section});
        }
        COutput::Line({"  " + l.key + ": " + l.text + " -> " + r.text});
    }
    // In JSON mode the array is printed once after the loop, even when empty.
    if (json)
        std::cout << out.dump(2) << '\n';
    if (!COutput::Flush("diff"))
        return kExitRefused;
    if (differing == 0)
        return CSay::Line("diff", "identical", kExitOk);
    // kDiffFound differs from kExitOk, so a script can test for differences by the exit code
    // alone.
    return CSay::Line("diff",
                      std::to_string(differing) +
                          (differing == 1 ? " setting differs" : " settings differ"),
                      kDiffFound);
}

int CFileCommands::EqExport(const std::string& file, const std::string& channelText) {
    // The channel is checked before the file is loaded, so a bad channel name is a usage error
    // whatever the file holds.
    const int channel = Channel("eq export", channelText);
    if (channel < 0)
        return kExitUsage;
    auto program = std::make_unique<CAudio_Data>();
    if (const int rc = LoadProgram("eq export", file, *program); rc != kExitOk)
        return rc;
    std::cout << CFilterText::Export(*program, channel);
    if (!COutput::Flush("eq export"))
        return kExitRefused;
    return CSay::Line("eq export", "bands of " + channelText + " in " + file + " exported",
                      kExitOk);
}

int CFileCommands::EqImport(const std::string& file, const std::string& channelText,
                            const std::string& textFile) {
    const int channel = Channel("eq import", channelText);
    if (channel < 0)
        return kExitUsage;
    auto program = std::make_unique<CAudio_Data>();
    if (const int rc = LoadProgram("eq import", file, *program); rc != kExitOk)
        return rc;
    std::string text;
    if (const FileResult read = ReadFilterText(textFile, text); !read)
        return CSay::Line("eq import", read.error, kExitRefused);
    std::vector<std::string> warnings;
    // Import returns the number of bands taken and changes the program only when that is above
    // zero. Warnings are printed but do not change the exit code.
    const int taken = CFilterText::Import(text, *program, channel, warnings);
    for (const std::string& w : warnings)
        CSay::Line("eq import", textFile + ": " + w, kExitOk);
    if (taken == 0)
        return CSay::Line("eq import",
                          textFile + ": no usable filter line; " + file + " left as it was",
                          kExitRefused);
    // The file is overwritten only after at least one band was taken.
    if (const FileResult saved = SaveProgramFile(file, *program); !saved)
        return CSay::Line("eq import", CTextUtil::InFile(file, saved.error), kExitRefused);
    return CSay::Line("eq import",
                      std::to_string(taken) + " bands of " + channelText + " written to " + file,
                      kExitOk);
}
