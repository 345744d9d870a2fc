// Reads arbitrary bytes as a program file (.dia) and as a program bank (.dat), then puts a
// program that was read through what the console does with an opened file: the graph lays out
// again, the output curves are rebuilt, the program is copied and the channel messages built,
// and the file is written back. Writing what was read and reading that again must give the same
// bytes. The loaders' range check runs on every program read: it takes any value, says why it
// refuses, and finds the same faults in what was written back.

#include "model/Alert.h"
#include "model/CArchive.h"
#include "model/CAudio_Data.h"
#include "model/FieldFormat.h"
#include "model/ProgramBank.h"
#include "model/ProgramFile.h"
#include "model/ProgramRanges.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

// The plot of the main window: 815 x 352 pixels at (35, 10).
constexpr Rect kPlot{35, 10, 35 + 815, 10 + 352};
constexpr int kLiveSlot = 0;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// What the window shows of a program: the text of every numeric field, in the ranges the
// window gives its fields, for whatever the file held.
void Show(const CAudio_Data& program) {
    const auto text = [](int type, int p, int max, double step = 0.0) {
        return FormatPosition(type, p, 0, max, step).size();
    };
    std::size_t chars = 0;
    const auto bands = [&](const auto& channel) {
        for (int b = 0; b < channel.GetBandCount(); ++b) {
            const CFilter& band = channel.GetBand(b);
            chars += text(kFormatEqFreq, band.GetFreqIndex(), 240);
            chars += text(kFormatSigned, band.GetGainCode(), 400, 0.1);
            chars += text(kFormatQ, band.GetQCode(), 59);
        }
    };
    for (int i = 0; i < program.GetInCount(); ++i) {
        const CAudio_InData& in = program.GetIn(i);
        for (const int unit : {kFormatDelayMs, kFormatDelayFeet, kFormatDelayMetres})
            chars += text(unit, in.GetDelay(), 2555);
        bands(in);
    }
    for (int o = 0; o < program.GetOutCount(); ++o) {
        const CAudio_OutData& out = program.GetOut(o);
        chars += text(kFormatSigned, out.GetGain(), 240, 0.1);
        chars += text(kFormatDelayMs, out.GetDelay(), 2555);
        chars += text(kFormatSigned, out.GetLimThreshold(), 80, 0.5);
        chars += text(kFormatAttack, out.GetLimAttack(), kAttackPositionMax);
        chars += text(kFormatHighPassFreq, out.GetHighPass().GetFreqIndex(), 240);
        chars += text(kFormatLowPassFreq, out.GetLowPass().GetFreqIndex(), 240);
        bands(out);
    }
    Check(chars > 0);
}

// A refusal always says what is wrong, on one line. Returns the number of faults.
std::size_t CheckRanges(const std::vector<RangeFault>& faults) {
    if (!faults.empty()) {
        const std::string text = DescribeRangeFaults(faults);
        Check(!text.empty() && text.find('\n') == std::string::npos);
    }
    return faults.size();
}

void Exercise(CAudio_Data& program) {
    Show(program);
    for (int i = 0; i < program.GetInCount(); ++i)
        program.GetIn(i).GetEQ().SetRect(kPlot);
    for (int o = 0; o < program.GetOutCount(); ++o)
        program.GetOut(o).GetEQ().SetRect(kPlot);
    program.SetCurveRect(kPlot);
    for (int o = 0; o < program.GetOutCount(); ++o)
        program.CalcChannelCurve(o);

    auto copy = std::make_unique<CAudio_Data>();
    copy->CopyFrom(program);
    for (int i = 0; i < copy->GetInCount(); ++i)
        copy->BuildStoreInputChannel(i, kLiveSlot);
    for (int o = 0; o < copy->GetOutCount(); ++o)
        copy->BuildStoreOutputChannel(o, kLiveSlot);
    copy->BuildStoreProgramName(copy->GetName(), kLiveSlot);
}

void FuzzProgram(std::span<const std::uint8_t> bytes) {
    auto program = std::make_unique<CAudio_Data>();
    try {
        ReadProgramBytes(bytes, *program);
    } catch (const CArchiveException&) {
        return;
    }
    const std::size_t faults = CheckRanges(FindRangeFaults(*program));
    Exercise(*program);

    const std::vector<std::uint8_t> written = WriteProgramBytes(*program);
    auto again = std::make_unique<CAudio_Data>();
    ReadProgramBytes(written, *again);
    Check(WriteProgramBytes(*again) == written);
    Check(FindRangeFaults(*again).size() == faults);
}

// Smallest bank the layout allows: thirty programs whose names are all empty. A shorter input
// fails inside the first program exactly as the program read above does, so only inputs that
// can hold a bank pay for building and copying thirty programs.
std::size_t MinBankBytes() {
    static const std::size_t bytes = [] {
        auto program = std::make_unique<CAudio_Data>();
        program->SetName("");
        for (int i = 0; i < program->GetInCount(); ++i)
            program->GetIn(i).SetName("");
        for (int o = 0; o < program->GetOutCount(); ++o)
            program->GetOut(o).SetName("");
        return WriteProgramBytes(*program).size() * kProgramSlots;
    }();
    return bytes;
}

void FuzzBank(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < MinBankBytes())
        return;
    auto bank = std::make_unique<ProgramBankArray>();
    try {
        ReadBankBytes(bytes, *bank);
    } catch (const CArchiveException&) {
        return;
    }
    // Recomputing all thirty would make every run thirty times slower for the same code;
    // the input picks the program instead.
    const std::size_t faults = CheckRanges(FindRangeFaults(*bank));
    Exercise((*bank)[bytes[0] % kProgramSlots]);

    const std::vector<std::uint8_t> written = WriteBankBytes(*bank);
    auto again = std::make_unique<ProgramBankArray>();
    ReadBankBytes(written, *again);
    Check(WriteBankBytes(*again) == written);
    Check(FindRangeFaults(*again).size() == faults);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The frequency alert would otherwise print once per odd filter.
    SetAlertHandler([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    FuzzProgram(bytes);
    FuzzBank(bytes);
    return 0;
}
