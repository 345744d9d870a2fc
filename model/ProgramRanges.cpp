/*
 * Checks a program, or every slot of a bank, for values a console could not have written, and
 * collects each one as a RangeFault instead of stopping at the first. A Checker appends to the
 * caller's vector. Input and Output set the channel label that every later fault carries, then
 * test each field by range, by exact identity or by a round trip through its grid. The bank form
 * prefixes each slot's faults with its 1-based slot number, and DescribeRangeFaults joins the
 * faults into one line.
 */
#include "model/ProgramRanges.h"
#include "model/ChannelNumbers.h"

#include "model/ValueScales.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// These are the block numbers a band's band-number field must hold: input band b is block 2 + b,
// and output band b is block 4 + b.
constexpr int kFirstInputBandBlock = 2;
constexpr int kFirstOutputBandBlock = 4;
constexpr int kNameBlock = 0;
constexpr int kSettingsBlock = 1;
constexpr int kLimiterBlock = 2;
constexpr int kMaxFlag = 1;
constexpr int kMaxSpare = 255;
constexpr int kMaxRoute = 15;
constexpr int kMaxOutputGain = 240;
constexpr int kMaxLimThreshold = 80;
constexpr int kMaxLimAttack = 106;
constexpr int kMaxLimRelease = 5;
constexpr int kMaxBandType = 2; // peaking, low shelf, high shelf
constexpr int kMaxShelfSlope = 1;
constexpr int kMaxFamily = 2;
constexpr int kMaxCrossoverSlope = 3;
// Reals off their grid by less than this are rounding, not damage.
constexpr double kGridTolerance = 1e-9;

// Gives the shortest text that reads back as the same double, or "?" if to_chars fails.
std::string Number(double v) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return ec == std::errc() ? std::string(buffer.data(), end) : "?";
}

class Checker {
public:
    Checker(std::vector<RangeFault>& faults, std::string where)
        : m_Faults(faults), m_strWhere(std::move(where)) {}

    // Both bounds are inclusive, and a fault records the allowed span as "min..max".
    void Range(const std::string& setting, long long value, long long min, long long max) {
        if (value < min || value > max)
            Add(setting, std::to_string(value), std::to_string(min) + ".." + std::to_string(max));
    }
    void Exactly(const std::string& setting, long long value, long long expected) {
        if (value != expected)
            Add(setting, std::to_string(value), std::to_string(expected));
    }

    void Filter(const std::string& name, const CFilter& f, int bandNo, bool crossover, int type) {
        if (crossover)
            Exactly(name + " type", f.GetType(), type);
        else
            Range(name + " type", f.GetType(), 0, kMaxBandType);
        const double freq = f.GetFreq();
        // isfinite comes first because a NaN makes every comparison false and would otherwise pass
        // the grid test. The frequency must survive a trip through FreqToIndex and back within a
        // tolerance relative to its value, so at 20000 Hz the tolerance is 0.00002 Hz.
        if (!std::isfinite(freq) ||
            std::fabs(freq - FreqTable(FreqToIndex(freq))) > kGridTolerance * freq)
            Add(name + " frequency", Number(freq), "a table frequency, 19.7..20000 Hz");
        const double gain = f.GetGain();
        if (!std::isfinite(gain) || std::fabs(gain - GainIndexToDb(GainCode(gain))) > kGridTolerance)
            Add(name + " gain", Number(gain), "-20.0..20.0 dB in 0.1 dB steps");
        Range(name + " bypass", f.GetBypass(), 0, kMaxFlag);
        const double q = f.GetQ();
        if (!std::isfinite(q) || std::fabs(q - QIndexToQ(QCode(q))) > kGridTolerance)
            Add(name + " Q", Number(q), "0.05..3.00 in 0.05 steps");
        Range(name + " family", f.GetFamily(), 0, kMaxFamily);
        // Crossover filters allow slopes 0..3, while equaliser bands allow only 0..1.
        Range(name + " slope", f.GetSlope(), 0, crossover ? kMaxCrossoverSlope : kMaxShelfSlope);
        Exactly(name + " band number", f.GetBandNo(), bandNo);
    }

    template <class Channel> void Bands(const Channel& channel, int firstBlock) {
        for (int b = 0; b < channel.GetBandCount(); ++b)
            Filter("band " + std::to_string(b + 1), channel.GetBand(b), firstBlock + b, false, 0);
    }

    void Input(const CAudio_InData& in, int index) {
        // Index 0 gives "Input A" and index 3 gives "Input D". The label stays on every fault
        // until the next Input or Output call.
        m_strChannel = std::string("Input ") + static_cast<char>('A' + index);
        Range("on", in.GetOn(), 0, kMaxFlag);
        Range("polarity", in.GetPolarity(), 0, kMaxFlag);
        Range("delay", in.GetDelay(), 0, kDelayPositionMax);
        Range("mode", in.GetMode(), 0, kMaxFlag);
        Range("spare", in.GetSpare(), 0, kMaxSpare);
        Exactly("settings block", in.GetSettingsBlock(), kSettingsBlock);
        Exactly("channel number", in.GetChannel(), index);
        Bands(in, kFirstInputBandBlock);
    }

    void Output(const CAudio_OutData& out, int index) {
        // Outputs are numbered from 1, and their stored channel number is the index offset by
        // kFirstOutputChannel.
        m_strChannel = "Output " + std::to_string(index + 1);
        Exactly("name block", out.GetNameBlock(), kNameBlock);
        Range("on", out.GetOn(), 0, kMaxFlag);
        Range("gain", out.GetGain(), 0, kMaxOutputGain);
        Range("polarity", out.GetPolarity(), 0, kMaxFlag);
        Range("route", out.GetRoute(), 0, kMaxRoute);
        Range("delay", out.GetDelay(), 0, kDelayPositionMax);
        Exactly("settings block", out.GetSettingsBlock(), kSettingsBlock);
        Range("limiter threshold", out.GetLimThreshold(), 0, kMaxLimThreshold);
        Range("limiter attack", out.GetLimAttack(), 0, kMaxLimAttack);
        Range("limiter release", out.GetLimRelease(), 0, kMaxLimRelease);
        Exactly("limiter block", out.GetLimiterBlock(), kLimiterBlock);
        Exactly("channel number", out.GetChannel(), index + kFirstOutputChannel);
        Bands(out, kFirstOutputBandBlock);
        // Both crossover filters share the band number kCrossoverBlock, and each must hold exactly
        // its own filter type.
        Filter("high-pass", out.GetHighPass(), kCrossoverBlock, true, kFilterHighPass);
        Filter("low-pass", out.GetLowPass(), kCrossoverBlock, true, kFilterLowPass);
    }

private:
    void Add(const std::string& setting, std::string value, std::string allowed) {
        // A fault's where is the prefix plus the label. The bank form yields "Slot 3 Output 2",
        // and the single-program form, with an empty prefix, yields just "Output 2".
        m_Faults.push_back({m_strWhere + m_strChannel, setting, std::move(value), std::move(allowed)});
    }

    // The vector is held by reference, so the Checker must not outlive the vector it fills.
    std::vector<RangeFault>& m_Faults;
    std::string m_strWhere;
    std::string m_strChannel;
};

} // namespace

// Faults come in check order: every input first, then every output, with each channel's fields in
// the order they are checked.
std::vector<RangeFault> FindRangeFaults(const CAudio_Data& program, const std::string& where) {
    std::vector<RangeFault> faults;
    Checker check(faults, where);
    for (int i = 0; i < program.GetInCount(); ++i)
        check.Input(program.GetIn(i), i);
    for (int o = 0; o < program.GetOutCount(); ++o)
        check.Output(program.GetOut(o), o);
    return faults;
}

std::vector<RangeFault> FindRangeFaults(const ProgramBankArray& bank) {
    std::vector<RangeFault> faults;
    for (std::size_t k = 0; k < bank.size(); ++k) {
        auto slot = FindRangeFaults(bank[k], "Slot " + std::to_string(k + 1) + " ");
        faults.insert(faults.end(), slot.begin(), slot.end());
    }
    return faults;
}

// With six faults and shown 4, the result is the first four descriptions joined by "; ", followed
// by "; and 2 more".
std::string DescribeRangeFaults(const std::vector<RangeFault>& faults, std::size_t shown) {
    std::string text;
    for (std::size_t i = 0; i < faults.size() && i < shown; ++i) {
        const RangeFault& f = faults[i];
        if (i > 0)
            text += "; ";
        text += f.where + " " + f.setting + " " + f.value + " (allowed " + f.allowed + ")";
    }
    if (faults.size() > shown)
        text += "; and " + std::to_string(faults.size() - shown) + " more";
    return text;
}
