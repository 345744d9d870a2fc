#pragma once

#include "model/CEQ.h"
#include "model/CSerializable.h"
#include "model/ChannelName.h"
#include "model/ColorRef.h"
#include "model/Frame.h"

#include <cstdint>
#include <string>
#include <string_view>

// One output channel (1..8): name, mute, gain, polarity, input mix, delay, limiter, six
// equaliser bands and the crossover pair. Accessors store what they are given.
class CAudio_OutData : public CSerializable {
public:
    static constexpr int kBandCount = 6;
    static constexpr int kFilterCount = 8;
    static constexpr int kHighPassIndex = 6;
    static constexpr int kLowPassIndex = 7;

    CAudio_OutData();

    void SetName(std::string_view name);
    std::string GetName() const;
    const ChannelName& GetNameChars() const { return m_szName; }
    void SetOn(std::uint8_t b) { m_byOn = b; }
    std::uint8_t GetOn() const { return m_byOn; }
    void SetGain(std::uint8_t p) { m_byGain = p; }
    std::uint8_t GetGain() const { return m_byGain; }
    void SetPolarity(std::uint8_t b) { m_byPolarity = b; }
    std::uint8_t GetPolarity() const { return m_byPolarity; }
    // Bit k set: input k (A = bit 0) is mixed into this output.
    void SetRoute(std::uint8_t bits) { m_byRoute = bits; }
    std::uint8_t GetRoute() const { return m_byRoute; }
    void SetDelay(int p) { m_nDelay = p; }
    int GetDelay() const { return m_nDelay; }
    void SetLimThreshold(std::uint8_t p) { m_byLimThreshold = p; }
    std::uint8_t GetLimThreshold() const { return m_byLimThreshold; }
    void SetLimAttack(std::uint8_t p) { m_byLimAttack = p; }
    std::uint8_t GetLimAttack() const { return m_byLimAttack; }
    void SetLimRelease(std::uint8_t p) { m_byLimRelease = p; }
    std::uint8_t GetLimRelease() const { return m_byLimRelease; }
    std::uint8_t GetNameBlock() const { return m_byBlockName; }
    std::uint8_t GetSettingsBlock() const { return m_byBlockSettings; }
    std::uint8_t GetLimiterBlock() const { return m_byBlockLimiter; }
    int GetCrossoverBlock() const { return GetHighPass().GetBandNo(); }
    // A whole record went out: it carries each crossover filter's frequency code, which is now
    // the index the processor runs and the one the next stepped change starts from.
    void NoteCrossoverSent();
    void SetChannel(std::uint8_t n) { m_nChannel = n; }
    std::uint8_t GetChannel() const { return m_nChannel; }
    std::uint8_t GetUnit() const { return m_byUnit; }
    void SetCurveVisible(int b) { m_bCurveVisible = b; }
    int GetCurveVisible() const { return m_bCurveVisible; }
    void SetColor(ColorRef c) { m_crColor = c; }
    ColorRef GetColor() const { return m_crColor; }

    CEQ& GetEQ() { return m_EQ; }
    const CEQ& GetEQ() const { return m_EQ; }
    // Equaliser bands only; the crossover pair follows them in the CEQ.
    int GetBandCount() const { return kBandCount; }
    // Index 0..7 (6 and 7 are the crossover pair); another index is a programming error.
    CFilter& GetBand(int i) { return m_EQ.GetAt(i); }
    const CFilter& GetBand(int i) const { return m_EQ.GetAt(i); }
    int GetHighPassIndex() const { return kHighPassIndex; }
    int GetLowPassIndex() const { return kLowPassIndex; }
    CFilter& GetHighPass() { return m_EQ.GetAt(kHighPassIndex); }
    const CFilter& GetHighPass() const { return m_EQ.GetAt(kHighPassIndex); }
    CFilter& GetLowPass() { return m_EQ.GetAt(kLowPassIndex); }
    const CFilter& GetLowPass() const { return m_EQ.GetAt(kLowPassIndex); }

    // Operator settings only: identity, block numbers, colour and visibility stay; nothing is
    // recomputed.
    void CopyFrom(const CAudio_OutData& src);
    void Serialize(CArchive& ar) override;

    // Live-edit messages (defined with the command set).
    Frame BuildNameFrame();
    Frame BuildSettingsFrame();
    Frame BuildLimiterFrame();
    Frame BuildCrossoverFrame();
    Frame BuildBandFrame(int band);
    int GetFrameLen() const { return m_nFrameLen; }

private:
    CEQ m_EQ;
    ChannelName m_szName;
    std::uint8_t m_byBlockName = 0;
    std::int32_t m_nReserved1 = 0;
    std::uint8_t m_byOn = 1;
    std::uint8_t m_byGain = 120;
    std::uint8_t m_byPolarity = 1;
    std::uint8_t m_byRoute = 1;
    std::int32_t m_nDelay = 0;
    std::uint8_t m_byBlockSettings = 1;
    std::int32_t m_nReserved2 = 0;
    std::uint8_t m_byLimThreshold = 80;
    std::uint8_t m_byLimAttack = 3;
    std::uint8_t m_byLimRelease = 0;
    std::uint8_t m_byBlockLimiter = 2;
    std::uint8_t m_byUnit = 0;
    std::uint8_t m_nChannel = 0;
    int m_nFrameLen = 15;
    std::uint8_t m_byChecksum = 0;
    int m_bCurveVisible = 1;
    ColorRef m_crColor = 0;
};
