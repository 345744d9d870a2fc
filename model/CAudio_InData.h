#pragma once

#include "model/CEQ.h"
#include "model/CSerializable.h"
#include "model/ChannelName.h"
#include "model/ColorRef.h"
#include "model/Frame.h"

#include <cstdint>
#include <string>
#include <string_view>

// One input channel (A..D): name, mute, polarity, delay, mode and six equaliser bands.
// Accessors store what they are given; the callers keep the ranges.
class CAudio_InData : public CSerializable {
public:
    static constexpr int kBandCount = 6;

    CAudio_InData();

    void SetName(std::string_view name);
    std::string GetName() const;
    const ChannelName& GetNameChars() const { return m_szName; }
    void SetOn(std::uint8_t b) { m_byOn = b; }
    std::uint8_t GetOn() const { return m_byOn; }
    void SetPolarity(std::uint8_t b) { m_byPolarity = b; }
    std::uint8_t GetPolarity() const { return m_byPolarity; }
    void SetDelay(int p) { m_nDelay = p; }
    int GetDelay() const { return m_nDelay; }
    void SetMode(std::uint8_t b) { m_byMode = b; }
    std::uint8_t GetMode() const { return m_byMode; }
    // Only the processor writes it; kept and sent back unchanged.
    void SetSpare(std::uint8_t b) { m_nSpare = b; }
    int GetSpare() const { return m_nSpare; }
    std::uint8_t GetSettingsBlock() const { return m_byBlockSettings; }
    void SetChannel(std::uint8_t n) { m_nChannel = n; }
    std::uint8_t GetChannel() const { return m_nChannel; }
    std::uint8_t GetUnit() const { return m_byUnit; }
    void SetColor(ColorRef c) { m_crColor = c; }
    ColorRef GetColor() const { return m_crColor; }

    CEQ& GetEQ() { return m_EQ; }
    const CEQ& GetEQ() const { return m_EQ; }
    int GetBandCount() const { return kBandCount; }
    // Band 0..5; another index is a programming error.
    CFilter& GetBand(int i) { return m_EQ.GetAt(i); }
    const CFilter& GetBand(int i) const { return m_EQ.GetAt(i); }

    // Operator settings only: identity, block numbers and colour stay; nothing is recomputed.
    void CopyFrom(const CAudio_InData& src);
    void Serialize(CArchive& ar) override;

    // Live-edit messages (defined with the command set).
    Frame BuildNameFrame();
    Frame BuildSettingsFrame();
    Frame BuildBandFrame(int band);
    int GetFrameLen() const { return m_nFrameLen; }

private:
    CEQ m_EQ;
    ChannelName m_szName;
    std::uint8_t m_byBlockName = 0;
    std::int32_t m_nReserved1 = 0;
    std::uint8_t m_byOn = 1;
    std::uint8_t m_byPolarity = 1;
    std::int32_t m_nDelay = 0;
    std::uint8_t m_byMode = 0;
    std::int32_t m_nSpare = 0;
    std::uint8_t m_byBlockSettings = 1;
    std::int32_t m_nReserved2 = 0;
    std::uint8_t m_nChannel = 0;
    std::uint8_t m_byUnit = 0;
    int m_nFrameLen = 15;
    std::uint8_t m_byChecksum = 0;
    ColorRef m_crColor = 0;
};
