/*
 * Captures one channel's operator settings from the audio model into plain integers, writes them
 * back, and names what differs between two captures. Of picks the input or the output path by
 * channel number. The capture functions read name, switches, delay and filters. ApplyTo feeds the
 * same values back through the model's setters in a fixed order. An output's crossover filters
 * share the filter array with the bands, at the output class's high-pass and low-pass indices.
 */
#include "app/CChannelSnapshot.h"

#include "model/CAudio_Data.h"

#include <vector>

namespace {

// Every field the snapshot compares is read here. Family is written back only by ApplyCrossover,
// and gain, Q, bypass and type only by ApplyBand.
CChannelSnapshot::Filter Capture(const CFilter& f) {
    return {f.GetFreqIndex(), f.GetGainCode(), f.GetQCode(), f.GetBypass(),
            f.GetType(),      f.GetFamily(),   f.GetSlope()};
}

// The order matters as in a channel copy: the frequency setter runs after the bypass, so a
// band at either end of the table stays bypassed.
void ApplyBand(const CChannelSnapshot::Filter& s, CFilter& f) {
    f.SetGainIndex(s.gain);
    f.SetBypass(s.bypass);
    f.SetFreqIndex(s.freq);
    f.SetQIndex(s.q);
    f.SetSlope(s.slope);
    f.SetType(s.type);
}

// Crossover filters get back only frequency, family and slope. Their other captured fields are not
// written, though DifferenceText still compares them.
void ApplyCrossover(const CChannelSnapshot::Filter& s, CFilter& f) {
    f.SetFreqIndex(s.freq);
    f.SetFamily(s.family);
    f.SetSlope(s.slope);
}

} // namespace

CChannelSnapshot CChannelSnapshot::Of(const CAudio_Data& data, int channel) {
    CChannelSnapshot s;
    s.m_nChannel = channel;
    // Channels below kInputs (4) are inputs and the rest map to outputs, so channel 6 reads output
    // index 2.
    if (channel < kInputs)
        s.CaptureIn(data.GetIn(channel));
    else
        s.CaptureOut(data.GetOut(channel - kInputs));
    return s;
}

void CChannelSnapshot::CaptureIn(const CAudio_InData& in) {
    m_szName = in.GetNameChars();
    m_nOn = in.GetOn();
    m_nPolarity = in.GetPolarity();
    m_nDelay = in.GetDelay();
    m_nMode = in.GetMode();
    // Inputs fill only as many slots as the input reports bands. The remaining slots keep their
    // zero defaults, so they compare equal between two input snapshots.
    for (int k = 0; k < in.GetBandCount(); ++k)
        m_aFilter[static_cast<std::size_t>(k)] = Capture(in.GetBand(k));
}

void CChannelSnapshot::CaptureOut(const CAudio_OutData& out) {
    m_szName = out.GetNameChars();
    m_nOn = out.GetOn();
    m_nPolarity = out.GetPolarity();
    m_nDelay = out.GetDelay();
    m_nGain = out.GetGain();
    m_nRoute = out.GetRoute();
    m_nLimThreshold = out.GetLimThreshold();
    m_nLimAttack = out.GetLimAttack();
    m_nLimRelease = out.GetLimRelease();
    // Outputs fill all kFilters slots through GetBand.
    for (int k = 0; k < kFilters; ++k)
        m_aFilter[static_cast<std::size_t>(k)] = Capture(out.GetBand(k));
}

void CChannelSnapshot::ApplyTo(CAudio_Data& data) const {
    // The stored name characters are turned into a string once, for whichever branch runs.
    const std::string name = ChannelNameText(m_szName);
    if (!IsOutput()) {
        CAudio_InData& in = data.GetIn(Index());
        in.SetName(name);
        in.SetOn(static_cast<std::uint8_t>(m_nOn));
        in.SetMode(static_cast<std::uint8_t>(m_nMode));
        in.SetPolarity(static_cast<std::uint8_t>(m_nPolarity));
        in.SetDelay(m_nDelay);
        for (int k = 0; k < in.GetBandCount(); ++k)
            ApplyBand(m_aFilter[static_cast<std::size_t>(k)], in.GetBand(k));
        return;
    }
    CAudio_OutData& out = data.GetOut(Index());
    out.SetName(name);
    out.SetOn(static_cast<std::uint8_t>(m_nOn));
    out.SetGain(static_cast<std::uint8_t>(m_nGain));
    out.SetPolarity(static_cast<std::uint8_t>(m_nPolarity));
    out.SetRoute(static_cast<std::uint8_t>(m_nRoute));
    out.SetDelay(m_nDelay);
    out.SetLimThreshold(static_cast<std::uint8_t>(m_nLimThreshold));
    out.SetLimAttack(static_cast<std::uint8_t>(m_nLimAttack));
    out.SetLimRelease(static_cast<std::uint8_t>(m_nLimRelease));
    // The crossover filters are restored before the bands, each from its own slot of the array.
    ApplyCrossover(m_aFilter[CAudio_OutData::kHighPassIndex], out.GetHighPass());
    ApplyCrossover(m_aFilter[CAudio_OutData::kLowPassIndex], out.GetLowPass());
    for (int k = 0; k < out.GetBandCount(); ++k)
        ApplyBand(m_aFilter[static_cast<std::size_t>(k)], out.GetBand(k));
}

std::string CChannelSnapshot::ChannelText() const {
    // Input index 2 gives "INPUT C". Outputs are counted from 1, so output index 7 gives "OUTPUT
    // 8".
    if (!IsOutput())
        return std::string("INPUT ") + static_cast<char>('A' + Index());
    return "OUTPUT " + std::to_string(Index() + 1);
}

std::string CChannelSnapshot::DifferenceText(const CChannelSnapshot& other) const {
    std::vector<std::string> parts;
    const auto note = [&parts](bool differs, const char* what) {
        if (differs)
            parts.emplace_back(what);
    };
    // Areas are noted in a fixed order. Both input-only and output-only fields are compared
    // whatever the channel kind.
    note(m_szName != other.m_szName, "name");
    note(m_nOn != other.m_nOn, "mute");
    note(m_nPolarity != other.m_nPolarity, "polarity");
    note(m_nDelay != other.m_nDelay, "delay");
    note(m_nMode != other.m_nMode, "input mode");
    note(m_nGain != other.m_nGain, "gain");
    note(m_nRoute != other.m_nRoute, "route");
    note(m_nLimThreshold != other.m_nLimThreshold || m_nLimAttack != other.m_nLimAttack ||
             m_nLimRelease != other.m_nLimRelease,
         "limiter");
    // The first kBandCount slots are checked one by one, each reported as "band N" counted from 1.
    for (std::size_t k = 0; k < CAudio_OutData::kBandCount; ++k)
        if (m_aFilter[k] != other.m_aFilter[k])
            parts.push_back("band " + std::to_string(k + 1));
    note(m_aFilter[CAudio_OutData::kHighPassIndex] != other.m_aFilter[CAudio_OutData::kHighPassIndex] ||
             m_aFilter[CAudio_OutData::kLowPassIndex] != other.m_aFilter[CAudio_OutData::kLowPassIndex],
         "crossover");
    if (parts.empty())
        return {};
    // No difference gives an empty string and one gives its own word. A changed delay plus band 3
    // gives two parts and so "settings".
    return parts.size() == 1 ? parts.front() : "settings";
}
