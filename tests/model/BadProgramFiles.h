/*
 * Builds byte images of program (.dia) and bank (.dat) files that the loaders must refuse, and
 * random programs they must accept. A good image comes from WriteProgramBytes or WriteBankBytes on
 * default data. BadFilesFrom derives text, random and truncated files of the same size from it.
 * FieldCases lists single values pushed out of range, each with the words the refusal must
 * contain, and Patch writes one case into a copy at an offset built from the record layout
 * constants. WriteFile puts any image on disk, and RandomValidProgram fills a CAudio_Data through
 * its setters with values drawn inside each range.
 */
#pragma once

// Program files no console writes, and varied ones it does: shared by the model, window and
// dspctl tests of the loaders.

#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"
#include "model/ProgramFile.h"
#include "model/ValueScales.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace badfiles {

using Bytes = std::vector<std::uint8_t>;

// Offsets in a program record whose every name is 8 characters and whose name is "Program".
constexpr std::size_t kProgramName = 8;
// An input record ends with its filters: 30 leading bytes plus 6 filters of 44 bytes make 294.
constexpr std::size_t kInputBytes = 294;
// An output record is 32 bytes plus 8 filters of 44 bytes; the cases below treat filters 6 and 7
// as the high-pass and low-pass.
constexpr std::size_t kOutputBytes = 384;
// The sizes add up: 8 name bytes, 4 inputs of 294 and 8 outputs of 384 give 8 + 1176 + 3072 = 4256
// bytes per program.
constexpr std::size_t kProgramBytes = 4256;
constexpr std::size_t kInputFilters = 30;  // from the start of an input record
constexpr std::size_t kOutputFilters = 32; // from the start of an output record
constexpr std::size_t kFilterBytes = 44;

// Input(i) = 8 + 294 i, so input C starts at byte 596; InBand adds 30, then 44 per band, e.g.
// InBand(0, 1) = 8 + 30 + 44 = 82.
constexpr std::size_t Input(int i) { return kProgramName + kInputBytes * std::size_t(i); }
// Outputs follow all four inputs, so Output(1) = 8 + 1176 + 384 = 1568.
constexpr std::size_t Output(int o) { return kProgramName + 4 * kInputBytes + kOutputBytes * std::size_t(o); }
constexpr std::size_t InBand(int i, int b) { return Input(i) + kInputFilters + kFilterBytes * std::size_t(b); }
constexpr std::size_t OutFilter(int o, int b) {
    return Output(o) + kOutputFilters + kFilterBytes * std::size_t(b);
}
// Inside a filter record.
constexpr std::size_t kType = 0, kFreq = 4, kGain = 12, kBypass = 20, kQ = 24, kFamily = 32,
                      kSlope = 36, kBandNo = 40;

// Selects how many bytes Patch writes: 1, 4 or 8.
enum class Kind { Byte, Int, Double };

// One stored value out of its range: where it sits, what it becomes, and the words the
// refusal must hold.
struct FieldCase {
    // Byte offset from the start of the image.
    std::size_t offset;
    Kind kind;
    // Held as a double so one field can carry a byte, an int, NaN or -1e300; Patch converts it to
    // the field's kind.
    double value;
    // Text the loader's error message must contain.
    const char* expect;
};

// Built once, on the first call, and returned by reference. Many values lie just past a range
// RandomValidProgram draws from: a delay of 2556 against 0 to 2555, an output gain of 241 against
// 0 to 240, a route of 16 against 0 to 15.
inline const std::vector<FieldCase>& FieldCases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    static const std::vector<FieldCase> cases = {
        {Input(0) + 13, Kind::Byte, 2, "Input A on 2"},
        {Input(1) + 14, Kind::Byte, 9, "Input B polarity 9"},
        {Input(2) + 15, Kind::Int, 2556, "Input C delay 2556"},
        {Input(3) + 15, Kind::Int, -1, "Input D delay -1"},
        {Input(0) + 19, Kind::Byte, 2, "Input A mode 2"},
        {Input(0) + 20, Kind::Int, 256, "Input A spare 256"},
        {Input(0) + 24, Kind::Byte, 0, "Input A settings block 0"},
        {Input(1) + 29, Kind::Byte, 2, "Input B channel number 2"},
        {InBand(0, 0) + kType, Kind::Int, 3, "Input A band 1 type 3"},
        {InBand(0, 1) + kFreq, Kind::Double, 25000, "Input A band 2 frequency 25000"},
        {InBand(0, 1) + kFreq, Kind::Double, 1000.5, "Input A band 2 frequency 1000.5"},
        {InBand(0, 1) + kFreq, Kind::Double, nan, "Input A band 2 frequency nan"},
        {InBand(1, 2) + kGain, Kind::Double, 20.1, "Input B band 3 gain 20.1"},
        {InBand(1, 2) + kGain, Kind::Double, 0.05, "Input B band 3 gain 0.05"},
        {InBand(1, 2) + kGain, Kind::Double, -1e300, "Input B band 3 gain -1e+300"},
        {InBand(2, 3) + kBypass, Kind::Int, 2, "Input C band 4 bypass 2"},
        {InBand(2, 4) + kQ, Kind::Double, 3.05, "Input C band 5 Q 3.05"},
        {InBand(2, 4) + kQ, Kind::Double, 0, "Input C band 5 Q 0"},
        {InBand(3, 5) + kFamily, Kind::Int, 3, "Input D band 6 family 3"},
        {InBand(3, 5) + kSlope, Kind::Int, 2, "Input D band 6 slope 2"},
        {InBand(3, 0) + kBandNo, Kind::Int, 9, "Input D band 1 band number 9"},
        {Output(0) + 13, Kind::Byte, 1, "Output 1 name block 1"},
        {Output(0) + 14, Kind::Byte, 2, "Output 1 on 2"},
        {Output(1) + 15, Kind::Byte, 241, "Output 2 gain 241"},
        {Output(2) + 16, Kind::Byte, 2, "Output 3 polarity 2"},
        {Output(3) + 17, Kind::Byte, 16, "Output 4 route 16"},
        {Output(4) + 18, Kind::Int, 3000, "Output 5 delay 3000"},
        {Output(5) + 22, Kind::Byte, 2, "Output 6 settings block 2"},
        {Output(6) + 27, Kind::Byte, 81, "Output 7 limiter threshold 81"},
        {Output(7) + 28, Kind::Byte, 107, "Output 8 limiter attack 107"},
        {Output(0) + 29, Kind::Byte, 6, "Output 1 limiter release 6"},
        {Output(0) + 30, Kind::Byte, 1, "Output 1 limiter block 1"},
        {Output(1) + 31, Kind::Byte, 4, "Output 2 channel number 4"},
        {OutFilter(2, 5) + kType, Kind::Int, 4, "Output 3 band 6 type 4"},
        {OutFilter(3, 6) + kType, Kind::Int, 0, "Output 4 high-pass type 0"},
        {OutFilter(3, 7) + kType, Kind::Int, 3, "Output 4 low-pass type 3"},
        {OutFilter(4, 6) + kSlope, Kind::Int, 4, "Output 5 high-pass slope 4"},
        {OutFilter(4, 7) + kFamily, Kind::Int, -1, "Output 5 low-pass family -1"},
        {OutFilter(5, 6) + kFreq, Kind::Double, 20159, "Output 6 high-pass frequency 20159"},
        {OutFilter(5, 7) + kBandNo, Kind::Int, 4, "Output 6 low-pass band number 4"},
        {OutFilter(7, 0) + kBandNo, Kind::Int, 3, "Output 8 band 1 band number 3"},
    };
    return cases;
}

// Overwrites one field in place. A field that would end past the image throws out_of_range instead
// of writing, so a case can't silently land outside a short image. Int values are cast to 32 bits
// and copied with memcpy in the host's byte order; doubles are copied whole.
inline void Patch(Bytes& bytes, const FieldCase& c) {
    const std::size_t width = c.kind == Kind::Byte ? 1 : c.kind == Kind::Int ? 4 : 8;
    if (c.offset + width > bytes.size())
        throw std::out_of_range("patch beyond the file");
    if (c.kind == Kind::Byte) {
        bytes[c.offset] = static_cast<std::uint8_t>(c.value);
    } else if (c.kind == Kind::Int) {
        const auto v = static_cast<std::int32_t>(c.value);
        std::memcpy(bytes.data() + c.offset, &v, width);
    } else {
        std::memcpy(bytes.data() + c.offset, &c.value, width);
    }
}

// Writes the image as raw bytes, replacing any file already at path.
inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that is not a program, with a word its refusal names (empty: any refusal).
struct BadFile {
    std::string name;
    Bytes bytes;
    std::string expect;
};

// Repeats the line until exactly size bytes, cutting the last copy short, so the text is as long
// as a good file and has to be told apart by its content.
inline Bytes TextOfSize(std::size_t size) {
    const std::string line = "Stage left: two tops, one sub. Check the delay towers at 40 m.\n";
    Bytes text;
    while (text.size() < size)
        text.push_back(static_cast<std::uint8_t>(line[text.size() % line.size()]));
    return text;
}

// The fixed seed gives the same bytes on every run; each draw keeps only its low 8 bits.
inline Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// A text file and random bytes of the size of `good`, and `good` cut at several places.
inline std::vector<BadFile> BadFilesFrom(const Bytes& good, const std::string& ext) {
    std::vector<BadFile> files;
    // Text and random files carry an empty expect, so any refusal passes.
    files.push_back({"notes" + ext, TextOfSize(good.size()), ""});
    files.push_back({"random" + ext, RandomBytes(good.size(), 21), ""});
    // Each cut keeps the first cut bytes of good, from none up to one byte short, and each must be
    // refused as too short; good must hold at least 100 bytes for these cuts.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{100},
                                  good.size() / 2, good.size() - 1})
        files.push_back({"cut" + std::to_string(cut) + ext, Bytes(good.begin(), good.begin() + long(cut)),
                         "too short"});
    return files;
}

inline std::vector<BadFile> BadProgramFiles() {
    // Default data gives a well-formed image, and every bad file below is derived from it.
    const Bytes good = WriteProgramBytes(CAudio_Data{});
    std::vector<BadFile> files = BadFilesFrom(good, ".dia");
    int n = 0;
    // Each case patches a fresh copy, so each file has exactly one wrong field; files are named
    // field0.dia upward in FieldCases order.
    for (const FieldCase& c : FieldCases()) {
        Bytes bytes = good;
        Patch(bytes, c);
        files.push_back({"field" + std::to_string(n++) + ".dia", bytes, c.expect});
    }
    return files;
}

inline std::vector<BadFile> BadBankFiles() {
    // Built on the heap and written once to get a good bank image.
    auto bank = std::make_unique<ProgramBankArray>();
    const Bytes good = WriteBankBytes(*bank);
    std::vector<BadFile> files = BadFilesFrom(good, ".dat");
    // Slot 17, output 2's gain.
    Bytes slot17 = good;
    // Slots count from 1, and this offset puts slot 1 at byte 0. Slot 17 starts at 16 x 4256 =
    // 68096, and output 2's gain byte adds 1568 + 15, giving 69679. The case's own expect is
    // unused here: the bank's refusal must put the slot number before the program's wording.
    const FieldCase gain{kProgramBytes * 16 + Output(1) + 15, Kind::Byte, 241, ""};
    Patch(slot17, gain);
    files.push_back({"slot17.dat", slot17, "Slot 17 Output 2 gain 241"});
    return files;
}

// A program of random values inside every range, as the console's setters could leave it.
// flatGains: a bypassed band holds 0 dB, as a processor reports it back.
inline std::unique_ptr<CAudio_Data> RandomValidProgram(unsigned seed, bool flatGains = false) {
    std::mt19937 rng(seed);
    // Draws 0 to max inclusive, as the generator's output modulo max + 1. Every call advances one
    // shared generator, so the same seed and flag give the same program, and moving any draw
    // changes every value drawn after it.
    const auto pick = [&rng](int max) { return static_cast<int>(rng() % unsigned(max + 1)); };
    auto p = std::make_unique<CAudio_Data>();
    std::string name;
    // Program names are 0 to 12 characters between '!' and '~'.
    for (int k = pick(12); k > 0; --k)
        name.push_back(static_cast<char>('!' + pick(93)));
    p->SetName(name);
    // Equaliser bands get type, slope, gain and Q; crossover filters get family and slope instead;
    // both then get a frequency index from 0 to 240.
    const auto band = [&](CFilter& f, bool crossover) {
        if (!crossover) {
            f.SetType(pick(2));
            f.SetSlope(pick(1));
            f.SetGainIndex(pick(400));
            f.SetQIndex(pick(59));
        } else {
            f.SetFamily(pick(2));
            f.SetSlope(pick(3));
        }
        f.SetFreqIndex(pick(240));
        // Without flatGains, one call in four sets bypass to a random 0 or 1, over whatever the
        // gain and frequency setters left. With flatGains the && stops before pick(3), so nothing
        // is drawn here and the same seed yields a different sequence.
        if (!flatGains && pick(3) == 0)
            f.SetBypass(pick(1));
        // With flatGains, a band the setters left bypassed gets the 0 dB gain code.
        if (flatGains && f.GetBypass() != 0)
            f.SetGainIndex(kGainCodeZeroDb);
    };
    for (int i = 0; i < p->GetInCount(); ++i) {
        CAudio_InData& in = p->GetIn(i);
        // Input names are 0 to 8 copies of one lower-case letter; output names use upper-case.
        in.SetName(std::string(std::size_t(pick(8)), static_cast<char>('a' + pick(25))));
        in.SetOn(static_cast<std::uint8_t>(pick(1)));
        in.SetPolarity(static_cast<std::uint8_t>(pick(1)));
        in.SetDelay(pick(2555));
        in.SetMode(static_cast<std::uint8_t>(pick(1)));
        in.SetSpare(static_cast<std::uint8_t>(pick(255)));
        for (int b = 0; b < in.GetBandCount(); ++b)
            band(in.GetBand(b), false);
    }
    for (int o = 0; o < p->GetOutCount(); ++o) {
        CAudio_OutData& out = p->GetOut(o);
        out.SetName(std::string(std::size_t(pick(8)), static_cast<char>('A' + pick(25))));
        out.SetOn(static_cast<std::uint8_t>(pick(1)));
        out.SetGain(static_cast<std::uint8_t>(pick(240)));
        out.SetPolarity(static_cast<std::uint8_t>(pick(1)));
        out.SetRoute(static_cast<std::uint8_t>(pick(15)));
        out.SetDelay(pick(2555));
        out.SetLimThreshold(static_cast<std::uint8_t>(pick(80)));
        out.SetLimAttack(static_cast<std::uint8_t>(pick(106)));
        out.SetLimRelease(static_cast<std::uint8_t>(pick(5)));
        for (int b = 0; b < out.GetBandCount(); ++b)
            band(out.GetBand(b), false);
        // Each output's two crossover filters are drawn after its equaliser bands.
        band(out.GetHighPass(), true);
        band(out.GetLowPass(), true);
    }
    return p;
}

} // namespace badfiles
