/*
 * Turns two programs into readable differences, one SettingDifference per setting whose stored
 * value differs. CompareChannel walks one channel's settings in a fixed order through a Walker.
 * The Walker adds an entry only when the two values differ. It renders both sides either with a
 * text function or with FormatPosition, as the page shows them. Compare runs every channel with
 * console against processor. Changes runs one channel with the after state in the console position
 * and bothSent set.
 */
#include "model/ProgramCompare.h"
#include "model/ChannelNumbers.h"

#include "model/BandCodes.h"
#include "model/CAudio_Data.h"
#include "model/FieldFormat.h"

#include <array>

namespace {

// Steps of signed fields, which show (p - max/2) * step: an output gain of 0 shows -12.0, 120
// shows 0.0 and 240 shows 12.0.
constexpr double kTenthDb = 0.1;
constexpr double kHalfDb = 0.5;
constexpr int kOutputGainMax = 240;
// With half-dB steps, threshold positions 0..80 show -20.0 to 20.0.
constexpr int kLimThresholdMax = 80;
constexpr int kReleaseCount = 6;

std::string OnText(int on) { return on != 0 ? "on" : "muted"; }
std::string PolarityText(int p) { return p != 0 ? "POL+" : "POL--"; }
std::string ModeText(int m) { return "Mode " + std::to_string(m); }

// Bits 0 to 3 are inputs A to D and higher bits are ignored; route 5 reads "A+C" and 0 reads
// "none".
std::string RouteText(int route) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        if ((route & (1 << i)) != 0) {
            if (!text.empty())
                text += '+';
            text += static_cast<char>('A' + i);
        }
    return text.empty() ? "none" : text;
}

// The release index 4 reads "16X"; an index outside the table shows as the raw number.
std::string ReleaseText(int r) {
    static constexpr std::array<int, kReleaseCount> kTimes{2, 4, 6, 8, 16, 32};
    if (r < 0 || r >= kReleaseCount)
        return std::to_string(r);
    return std::to_string(kTimes[static_cast<std::size_t>(r)]) + "X";
}

// Any code other than peak or low shelf reads Hi_Shelf.
std::string BandTypeText(int t) {
    switch (t) {
    case kFilterPeak:
        return "Parameter";
    case kFilterLowShelf:
        return "Lo_Shelf";
    default:
        return "Hi_Shelf";
    }
}

std::string BypassText(int b) { return b != 0 ? "bypassed" : "active"; }

std::string BandSlopeText(int s) { return s != 0 ? "12 dB" : "6 dB"; }

std::string FamilyText(int f) {
    static constexpr std::array<const char*, 3> kText{"Lin-Ril", "Bessel", "ButterW"};
    // An index outside the table shows as the raw number.
    return f >= 0 && f < 3 ? kText[static_cast<std::size_t>(f)] : std::to_string(f);
}

std::string CrossoverSlopeText(int s) {
    static constexpr std::array<const char*, 4> kText{"12dB", "18dB", "24dB", "48dB"};
    return s >= 0 && s < 4 ? kText[static_cast<std::size_t>(s)] : std::to_string(s);
}

// The field's text with its unit, as the page shows them side by side.
std::string Field(int type, int p, int max, double step, const char* unit) {
    // The minimum is fixed at 0, so FormatPosition clamps to 0..max. An empty unit (as for Q) or
    // an "OFF" text gets no suffix. Field(kFormatSigned, 130, 240, 0.1, "dB") gives "1.0 dB".
    std::string text = FormatPosition(type, p, 0, max, step);
    if (*unit != '\0' && text != "OFF")
        text += std::string(" ") + unit;
    return text;
}

// Collects the differences of one channel.
class Walker {
public:
    // Holds a reference to the result vector; it lives only inside one CompareChannel call.
    Walker(std::vector<SettingDifference>& out, int slot, int channel)
        : m_out(out), m_slot(slot), m_channel(channel) {}

    void Check(const std::string& setting, int console, int processor,
               std::string (*text)(int)) {
        // Raw values are compared, and the text function runs only for a difference.
        if (console != processor)
            m_out.push_back({m_slot, m_channel, setting, text(console), text(processor)});
    }
    void CheckField(const std::string& setting, int console, int processor, int type, int max,
                    const char* unit, double step = 1.0) {
        // Positions are compared, not texts. Two out-of-range positions that both show as the top
        // of the range still count as different.
        if (console != processor)
            m_out.push_back({m_slot, m_channel, setting, Field(type, console, max, step, unit),
                             Field(type, processor, max, step, unit)});
    }
    void CheckText(const std::string& setting, const std::string& console,
                   const std::string& processor) {
        if (console != processor)
            m_out.push_back({m_slot, m_channel, setting, '"' + console + '"',
                             '"' + processor + '"'});
    }

    // bothSent: both sides are the console's (before and after an edit); each band's gain is
    // compared as it goes out, and its bypass, which the processor does not keep, is named.
    void Band(int k, const CFilter& c, const CFilter& p, bool bothSent) {
        // Bands are named from 1: k = 0 gives "Band 1 ".
        const std::string name = "Band " + std::to_string(k + 1) + ' ';
        CheckField(name + "frequency", c.GetFreqIndex(), p.GetFreqIndex(), kFormatEqFreq,
                   kFreqIndexMax, "Hz");
        // A bypassed band goes out flat whatever gain the console keeps for it: what was sent
        // is compared with what the processor holds.
        CheckField(name + "gain", SentGainCode(c), bothSent ? SentGainCode(p) : p.GetGainCode(),
                   kFormatSigned, kGainIndexMax, "dB", kTenthDb);
        if (bothSent)
            Check(name + "bypass", c.GetBypass(), p.GetBypass(), &BypassText);
        CheckField(name + "Q", c.GetQCode(), p.GetQCode(), kFormatQ, kQIndexMax, "");
        Check(name + "type", c.GetType(), p.GetType(), &BandTypeText);
        Check(name + "slope", c.GetSlope(), p.GetSlope(), &BandSlopeText);
    }

private:
    std::vector<SettingDifference>& m_out;
    int m_slot;
    int m_channel;
};

} // namespace

std::string ProgramCompare::ChannelText(int slot, int channel) {
    // Slot 0 is the running settings and gets no prefix.
    std::string text = slot != 0 ? "Slot " + std::to_string(slot) + ' ' : std::string();
    if (channel < kFirstOutputChannel)
        return text + "Input " + static_cast<char>('A' + channel);
    return text + "Output " + std::to_string(channel - kFirstOutputChannel + 1);
}

void ProgramCompare::CompareChannel(const CAudio_Data& console, const CAudio_Data& processor,
                                    int slot, int channel, bool bothSent,
                                    std::vector<SettingDifference>& out) {
    Walker w(out, slot, channel);
    if (channel < kFirstOutputChannel) {
        const CAudio_InData& c = console.GetIn(channel);
        const CAudio_InData& p = processor.GetIn(channel);
        w.CheckText("Name", c.GetName(), p.GetName());
        w.Check("On", c.GetOn(), p.GetOn(), &OnText);
        w.Check("Mode", c.GetMode(), p.GetMode(), &ModeText);
        w.Check("Polarity", c.GetPolarity(), p.GetPolarity(), &PolarityText);
        w.CheckField("Delay", c.GetDelay(), p.GetDelay(), kFormatDelayMs, kDelayPositionMax,
                     "ms");
        // The console side's band count bounds both sides.
        for (int b = 0; b < c.GetBandCount(); ++b)
            w.Band(b, c.GetBand(b), p.GetBand(b), bothSent);
        return;
    }
    const CAudio_OutData& c = console.GetOut(channel - kFirstOutputChannel);
    const CAudio_OutData& p = processor.GetOut(channel - kFirstOutputChannel);
    w.CheckText("Name", c.GetName(), p.GetName());
    w.Check("On", c.GetOn(), p.GetOn(), &OnText);
    w.CheckField("Gain", c.GetGain(), p.GetGain(), kFormatSigned, kOutputGainMax, "dB",
                 kTenthDb);
    w.Check("Polarity", c.GetPolarity(), p.GetPolarity(), &PolarityText);
    w.Check("Route", c.GetRoute(), p.GetRoute(), &RouteText);
    w.CheckField("Delay", c.GetDelay(), p.GetDelay(), kFormatDelayMs, kDelayPositionMax, "ms");
    w.CheckField("Limiter threshold", c.GetLimThreshold(), p.GetLimThreshold(), kFormatSigned,
                 kLimThresholdMax, "dB", kHalfDb);
    w.CheckField("Limiter attack", c.GetLimAttack(), p.GetLimAttack(), kFormatAttack,
                 kAttackPositionMax, "ms");
    w.Check("Limiter release", c.GetLimRelease(), p.GetLimRelease(), &ReleaseText);
    // High-pass and low-pass differ only in format type, which decides at which end "OFF" shows.
    const auto crossover = [&w](const std::string& name, const CFilter& cf, const CFilter& pf,
                                int type) {
        w.CheckField(name + " frequency", cf.GetFreqIndex(), pf.GetFreqIndex(), type,
                     kFreqIndexMax, "Hz");
        w.Check(name + " type", cf.GetFamily(), pf.GetFamily(), &FamilyText);
        w.Check(name + " slope", cf.GetSlope(), pf.GetSlope(), &CrossoverSlopeText);
    };
    crossover("High-pass", c.GetHighPass(), p.GetHighPass(), kFormatHighPassFreq);
    crossover("Low-pass", c.GetLowPass(), p.GetLowPass(), kFormatLowPassFreq);
    for (int b = 0; b < c.GetBandCount(); ++b)
        w.Band(b, c.GetBand(b), p.GetBand(b), bothSent);
}

std::vector<SettingDifference> ProgramCompare::Compare(const CAudio_Data& console,
                                                       const CAudio_Data& processor, int slot) {
    std::vector<SettingDifference> out;
    // The channel count comes from the console alone, and the processor is indexed by the same
    // channel numbers.
    const int channels = console.GetInCount() + console.GetOutCount();
    for (int channel = 0; channel < channels; ++channel)
        CompareChannel(console, processor, slot, channel, false, out);
    return out;
}

std::vector<SettingDifference> ProgramCompare::Changes(const CAudio_Data& before,
                                                       const CAudio_Data& after, int channel) {
    std::vector<SettingDifference> out;
    // The arguments are swapped so that each entry's console text is the value after the edit and
    // its processor text the value before.
    CompareChannel(after, before, 0, channel, true, out);
    return out;
}
