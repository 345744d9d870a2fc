/*
 * Builds a commissioning record from a program loaded from a file or read from a processor, and
 * hands it to the writer the caller gives. Both ways check the output path first, so a bad name is
 * refused before any file is read or any link is opened. Write then reports the outcome on
 * standard error.
 */
#include "tools/CReportCommand.h"

#include "comm/CTransferSequence.h"
#include "engine/CLinkSteps.h"
#include "engine/CSettingsText.h"
#include "engine/CTextUtil.h"
#include "tools/CFileCommands.h"
#include "tools/CPathRefusal.h"
#include "tools/CSay.h"
#include "tools/CTerminalLink.h"
#include "tools/ExitCodes.h"

#include <ctime>
#include <filesystem>

namespace {

constexpr const char* kReportCommand = "report";

std::string Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::string text(32, '\0');
    // strftime returns 0 when the text does not fit, which would leave the date empty; the 16
    // characters of this format fit in 32.
    text.resize(std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local));
    return text;
}

int Write(const CommissioningRecord& record, const std::string& output,
          const CReportCommand::Writer& write, const std::string& what) {
    // An empty writer is refused instead of being called.
    if (!write)
        return CSay::Line(kReportCommand, "this dspctl was built without the report writer", kExitRefused);
    std::string error;
    if (!write(record, output, error))
        return CSay::Line(kReportCommand, CTextUtil::InFile(output, error), kExitRefused);
    return CSay::Line(kReportCommand, "report of " + what + " written to " + output, kExitOk);
}

} // namespace

CommissioningRecord CReportCommand::Describe(const CAudio_Data& program) {
    CommissioningRecord r;
    r.date = Now();
    r.program.CopyFrom(program);
    for (const SettingLine& s : CSettingsText::Describe(program))
        r.settings.push_back({s.section, s.key, s.text});
    return r;
}

int CReportCommand::FromFile(const std::string& input, const std::string& output,
                             const Writer& write) {
    if (const int rc = CPathRefusal::Output(kReportCommand, output); rc != kExitOk)
        return rc;
    CAudio_Data program;
    if (const int rc = CFileCommands::LoadProgram(kReportCommand, input, program); rc != kExitOk)
        return rc;
    CommissioningRecord record = Describe(program);
    // Only the file name goes into the record, not its folder.
    record.source = std::filesystem::path(input).filename().string();
    return Write(record, output, write, input);
}

int CReportCommand::FromDevice(const CLineCommands::Target& target, const std::string& output,
                               const Writer& write) {
    if (const int rc = CPathRefusal::Output(kReportCommand, output); rc != kExitOk)
        return rc;
    auto link = CTerminalLink::OpenLink(kReportCommand, target.port, target.id);
    if (!link)
        return kExitRefused;
    int step = 0;
    CTransferSequence::QueueConnection(link->Command(), link->Live(),
                                       CTransferSequence::Direction::DeviceToPc, {}, step);
    if (const int rc = CTerminalLink::Transfer(kReportCommand, target, *link, step - 1); rc != kExitOk)
        return rc;
    // KeepReceivedNames and Describe run after the transfer, so the record is built from what the
    // device sent.
    link->Close();
    CLinkSteps::KeepReceivedNames(link->Command().GetScratch(), link->Live());
    CommissioningRecord record = Describe(link->Live());
    record.port = CLinkSteps::ResolvePort(target.port);
    record.deviceId = target.id;
    // The slot names are copied, so the record keeps its own list.
    record.slotNames.assign(link->SlotNames().begin(), link->SlotNames().end());
    return Write(record, output, write, CLinkSteps::Where(target));
}
