/*
 * Seal reads each unit that CFleetCommands resolves, both its live program and its stored bank,
 * through CUnitIo. It encodes them with CSealFile and writes the file durably; a single unit that
 * cannot be read stops it with nothing written. Check refuses a damaged seal with kSealDamaged. It
 * then reads each sealed unit again and writes every difference on standard output as a
 * tab-separated line of device, place and text. The count of differences decides between success
 * and refusal, and a summary goes to standard error.
 */
#include "tools/CSealCommands.h"

#include "model/DurableFile.h"
#include "model/ProgramCompare.h"
#include "tools/CFleetCommands.h"
#include "tools/COutput.h"
#include "tools/CPathCheck.h"
#include "tools/CSay.h"
#include "tools/CSealFile.h"
#include "tools/CTerminalObserver.h"
#include "tools/CTextUtil.h"
#include "tools/CUnitIo.h"
#include "tools/ExitCodes.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

// One program as sealed against as found; `where` names it ("live", "slot 3").
int ListDifferences(int id, const std::string& where, const CAudio_Data& sealed,
                    const CAudio_Data& found) {
    // Returns how many lines it printed, which Check adds to its total.
    int count = 0;
    const std::string unit = "device " + std::to_string(id);
    // The program name is compared and printed on its own, before the settings that ProgramCompare
    // finds.
    if (sealed.GetName() != found.GetName()) {
        COutput::Line({unit, where,
                       "Program name: \"" + CTextUtil::NameAsUtf8(sealed.GetName()) + "\" -> \"" +
                           CTextUtil::NameAsUtf8(found.GetName()) + "\""});
        ++count;
    }
    for (const SettingDifference& d : ProgramCompare::Compare(sealed, found, 0)) {
        COutput::Line({unit, where,
                       ProgramCompare::ChannelText(0, d.channel) + ' ' + d.setting + ": " +
                           d.console + " -> " + d.processor});
        ++count;
    }
    return count;
}

} // namespace

int CSealCommands::Seal(const CLineCommands::Target& line, const std::string& idText,
                        const std::string& output) {
    const std::string command = "seal";
    if (const int rc = CPathCheck::RefuseOutput(command, output); rc != kExitOk)
        return rc;
    const auto ids = CFleetCommands::Resolve(command, line, idText);
    if (!ids)
        return kExitRefused;
    CUnitIo io(line, command, CTerminalObserver::Instance());
    CSealFile::Seal sealed;
    // Only the literal all marks a whole-line seal; a list of ids does not, even one that names
    // every unit.
    sealed.wholeLine = idText == "all";
    std::vector<CSealFile::Unit>& units = sealed.units;
    for (const int id : *ids) {
        CSealFile::Unit unit;
        unit.id = id;
        std::string why;
        if (!io.ReadEverything(id, *unit.live, *unit.bank, why))
            return CSay::Line(command, "device " + std::to_string(id) + ": " + why +
                                           "; nothing written",
                              kExitRefused);
        units.push_back(std::move(unit));
    }
    // The creation time is UTC and is covered by the file checksum.
    const auto bytes = CSealFile::Encode(sealed, CTextUtil::UtcNow("%Y-%m-%dT%H:%M:%SZ"));
    if (const FileResult saved = WriteFileDurably(output, bytes); !saved)
        return CSay::Line(command, CTextUtil::InFile(output, saved.error), kExitRefused);
    return CSay::Line(command,
                      std::to_string(units.size()) + (units.size() == 1 ? " device" : " devices") +
                          " on " + line.port + " sealed in " + output,
                      kExitOk);
}

int CSealCommands::Check(const CLineCommands::Target& line, const std::string& seal) {
    const std::string command = "check";
    if (const int rc = CPathCheck::RefuseInput(command, seal); rc != kExitOk)
        return rc;
    std::error_code ec;
    // A file over kMaxBytes is called damaged with kSealDamaged, not refused as a read error. When
    // the size cannot be found, the read below reports the problem.
    if (const auto size = std::filesystem::file_size(seal, ec); !ec && size > CSealFile::kMaxBytes)
        return CSay::Line(command,
                          seal + " is damaged: larger than any seal (" + std::to_string(size) +
                              " bytes)",
                          kSealDamaged);
    std::vector<std::uint8_t> bytes;
    if (const FileResult read = ReadRegularFile(seal, CSealFile::kMaxBytes, bytes); !read)
        return CSay::Line(command, CTextUtil::InFile(seal, read.error), kExitRefused);
    std::string why;
    const auto decoded = CSealFile::Decode(bytes, why);
    if (!decoded)
        return CSay::Line(command, seal + " is damaged: " + why, kSealDamaged);
    const std::vector<CSealFile::Unit>* units = &decoded->units;
    int differences = 0;
    if (decoded->wholeLine) {
        // The seal holds the whole line: a unit that answers now and was not sealed is a change.
        const auto found = CFleetCommands::Resolve(command, line, "all");
        if (!found)
            return kExitRefused;
        for (const int id : *found)
            if (std::none_of(units->begin(), units->end(),
                             [id](const CSealFile::Unit& u) { return u.id == id; })) {
                // This uses the same tab layout as COutput::Line and is counted like any other
                // difference.
                std::cout << "device " << id << "\t-\tanswers, but was not sealed\n";
                ++differences;
            }
    }
    CUnitIo io(line, command, CTerminalObserver::Instance());
    for (const CSealFile::Unit& sealed : *units) {
        CSealFile::Unit found;
        // A unit that does not answer counts as one difference, and the other units are still
        // checked.
        if (!io.ReadEverything(sealed.id, *found.live, *found.bank, why)) {
            COutput::Line({"device " + std::to_string(sealed.id), "-", "not read: " + why});
            ++differences;
            continue;
        }
        differences += ListDifferences(sealed.id, "live", *sealed.live, *found.live);
        // Slots are counted from 1 in the text, so index 2 is slot 3.
        for (std::size_t i = 0; i < sealed.bank->size(); ++i)
            differences += ListDifferences(sealed.id, "slot " + std::to_string(i + 1),
                                           (*sealed.bank)[i], (*found.bank)[i]);
    }
    // Standard output is flushed before the summary, so a failed write refuses instead of claiming
    // that the units match.
    if (!COutput::Flush(command))
        return kExitRefused;
    const std::string devices =
        std::to_string(units->size()) + (units->size() == 1 ? " device" : " devices");
    if (differences == 0)
        return CSay::Line(command, devices + " hold what " + seal + " sealed", kExitOk);
    // For example, 3 differences on 2 devices give "3 differences from SEAL on 2 devices" and exit
    // as refused.
    return CSay::Line(command,
                      std::to_string(differences) +
                          (differences == 1 ? " difference" : " differences") + " from " + seal +
                          " on " + devices,
                      kExitRefused);
}
