#pragma once

#include "model/ChannelName.h"

#include <array>
#include <string>

class CAudio_Data;
class CAudio_InData;
class CAudio_OutData;

// The operator settings of one channel, small enough to keep two of per undo step: what a
// channel copy moves, plus the name. Display-only flags (curve visibility, crossover shown)
// and meter levels are not part of it.
class CChannelSnapshot {
public:
    static constexpr int kChannels = 12; // inputs 0..3, then outputs 4..11

    struct Filter {
        int freq = 0;
        int gain = 0;
        int q = 0;
        int bypass = 0;
        int type = 0;
        int family = 0;
        int slope = 0;
        friend bool operator==(const Filter&, const Filter&) = default;
    };

    CChannelSnapshot() = default;
    // Channel 0..11 of data, numbered as the processor numbers them.
    static CChannelSnapshot Of(const CAudio_Data& data, int channel);

    // Puts the settings back through the channel's setters (each filter setter recomputes its
    // response); the crossover filters' last-sent index is left to the caller.
    void ApplyTo(CAudio_Data& data) const;

    int Channel() const { return m_nChannel; }
    bool IsOutput() const { return m_nChannel >= kInputs; }
    // 0..3 for an input, 0..7 for an output.
    int Index() const { return IsOutput() ? m_nChannel - kInputs : m_nChannel; }
    // "INPUT A" .. "OUTPUT 8".
    std::string ChannelText() const;
    // What differs from other, in the operator's words ("band 3", "crossover", "gain"...);
    // "settings" when several things differ.
    std::string DifferenceText(const CChannelSnapshot& other) const;

    friend bool operator==(const CChannelSnapshot&, const CChannelSnapshot&) = default;

private:
    static constexpr int kInputs = 4;
    static constexpr int kFilters = 8; // six bands, then an output's high-pass and low-pass

    void CaptureIn(const CAudio_InData& in);
    void CaptureOut(const CAudio_OutData& out);

    int m_nChannel = 0;
    ChannelName m_szName{};
    int m_nOn = 0;
    int m_nPolarity = 0;
    int m_nDelay = 0;
    int m_nMode = 0;
    int m_nGain = 0;
    int m_nRoute = 0;
    int m_nLimThreshold = 0;
    int m_nLimAttack = 0;
    int m_nLimRelease = 0;
    std::array<Filter, kFilters> m_aFilter{};
};
