/*
 * Builds an input channel with a blank name and six equaliser bands, and copies and archives it.
 * CopyFrom takes only the operator settings. Serialize also carries the reserved fields, the
 * settings block and the channel number, in a fixed order that defines the file layout.
 */
#include "model/CAudio_InData.h"

#include "model/CArchive.h"

CAudio_InData::CAudio_InData() : m_szName(MakeChannelName("        ")) {
    m_EQ.CreateBands(true, kBandCount);
}

void CAudio_InData::SetName(std::string_view name) {
    m_szName = MakeChannelName(name);
}

std::string CAudio_InData::GetName() const {
    return ChannelNameText(m_szName);
}

void CAudio_InData::CopyFrom(const CAudio_InData& src) {
    m_szName = src.m_szName;
    m_byOn = src.m_byOn;
    m_byPolarity = src.m_byPolarity;
    m_nDelay = src.m_nDelay;
    m_byMode = src.m_byMode;
    m_nSpare = src.m_nSpare;
    m_EQ.CopyFrom(src.m_EQ);
}

void CAudio_InData::Serialize(CArchive& ar) {
    // Changing or reordering these fields breaks reading of existing files. The equaliser is
    // stored last.
    TransferChannelName(ar, m_szName, "input name");
    ar.Transfer(m_nReserved1, "input reserved field 1");
    ar.Transfer(m_byOn, "input on flag");
    ar.Transfer(m_byPolarity, "input polarity");
    ar.Transfer(m_nDelay, "input delay");
    ar.Transfer(m_byMode, "input mode");
    ar.Transfer(m_nSpare, "input spare setting");
    ar.Transfer(m_byBlockSettings, "input settings block number");
    ar.Transfer(m_nReserved2, "input reserved field 2");
    ar.Transfer(m_nChannel, "input channel number");
    m_EQ.Serialize(ar);
}
