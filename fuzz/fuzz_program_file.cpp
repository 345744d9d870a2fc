// Reads arbitrary bytes as a program file (.dia) and as a program bank (.dat), then puts a
// program that was read through what the console does with an opened file: the graph lays out
// again, the output curves are rebuilt, the program is copied and the channel messages built,
// and the file is written back. Writing what was read and reading that again must give the same
// bytes.

#include "model/Alert.h"
#include "model/CArchive.h"
#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"
#include "model/ProgramFile.h"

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

void Exercise(CAudio_Data& program) {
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
    Exercise(*program);

    const std::vector<std::uint8_t> written = WriteProgramBytes(*program);
    auto again = std::make_unique<CAudio_Data>();
    ReadProgramBytes(written, *again);
    Check(WriteProgramBytes(*again) == written);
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
    Exercise((*bank)[bytes[0] % kProgramSlots]);

    const std::vector<std::uint8_t> written = WriteBankBytes(*bank);
    auto again = std::make_unique<ProgramBankArray>();
    ReadBankBytes(written, *again);
    Check(WriteBankBytes(*again) == written);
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
