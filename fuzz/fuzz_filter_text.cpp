// Imports arbitrary bytes as filter text into an input and an output channel. Whatever the text
// holds, every band must end on codes of its scales, no warning may carry a control character
// to the terminal, and the bands exported from the result must import again unchanged.

#include "engine/CFilterText.h"
#include "model/Alert.h"
#include "model/CAudio_Data.h"
#include "model/ValueScales.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 4;
constexpr int kInputs = 4;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckBand(const CFilter& band) {
    Check(band.GetFreqIndex() >= 0 && band.GetFreqIndex() <= kFreqIndexMax);
    Check(band.GetGainCode() >= 0 && band.GetGainCode() <= kGainIndexMax);
    Check(band.GetQCode() >= 0 && band.GetQCode() <= kQIndexMax);
}

void ImportInto(const std::string& text, int channel) {
    auto program = std::make_unique<CAudio_Data>();
    std::vector<std::string> warnings;
    const int taken = CFilterText::Import(text, *program, channel, warnings);
    const int bands = channel < kInputs ? program->GetIn(channel).GetBandCount()
                                        : program->GetOut(channel - kInputs).GetBandCount();
    Check(taken >= 0 && taken <= bands);
    for (const std::string& w : warnings)
        for (const char c : w)
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    for (int b = 0; b < bands; ++b)
        CheckBand(channel < kInputs ? program->GetIn(channel).GetBand(b)
                                    : program->GetOut(channel - kInputs).GetBand(b));

    const std::string exported = CFilterText::Export(*program, channel);
    auto again = std::make_unique<CAudio_Data>();
    std::vector<std::string> none;
    Check(CFilterText::Import(exported, *again, channel, none) == bands);
    Check(CFilterText::Export(*again, channel) == exported);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The frequency alert would otherwise print once per odd filter.
    SetAlertHandler([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ImportInto(text, kInput);
    ImportInto(text, kOutput);
    return 0;
}
