/*
 * Builds an output channel with a blank name and eight filters, six equaliser bands plus the
 * crossover pair, and copies and archives it. CopyFrom moves only the operator settings.
 * Serialize's fixed order, including block numbers and reserved fields, is the file layout.
 * NoteCrossoverSent sets each crossover filter's stored index to its current frequency code.
 */
#include "model/CAudio_OutData.h"

#include "model/CArchive.h"

CAudio_OutData::CAudio_OutData() : m_szName(MakeChannelName("        ")) {
    m_EQ.CreateBands(false, kFilterCount);
}

void CAudio_OutData::SetName(std::string_view name) {
    m_szName = MakeChannelName(name);
}

std::string CAudio_OutData::GetName() const {
    return ChannelNameText(m_szName);
}

void CAudio_OutData::CopyFrom(const CAudio_OutData& src) {
    m_szName = src.m_szName;
    m_byOn = src.m_byOn;
    m_byPolarity = src.m_byPolarity;
    m_nDelay = src.m_nDelay;
    m_byGain = src.m_byGain;
    m_byRoute = src.m_byRoute;
    // The crossover pair is copied along with the equaliser, because both live in m_EQ.
    m_EQ.CopyFrom(src.m_EQ);
    m_byLimThreshold = src.m_byLimThreshold;
    m_byLimAttack = src.m_byLimAttack;
    m_byLimRelease = src.m_byLimRelease;
}

// Unlike an input, an output also archives its name and limiter block numbers. Reordering these
// fields breaks reading of existing files.
void CAudio_OutData::Serialize(CArchive& ar) {
    TransferChannelName(ar, m_szName, "output name");
    ar.Transfer(m_nReserved1, "output reserved field 1");
    ar.Transfer(m_byBlockName, "output name block number");
    ar.Transfer(m_byOn, "output on flag");
    ar.Transfer(m_byGain, "output gain");
    ar.Transfer(m_byPolarity, "output polarity");
    ar.Transfer(m_byRoute, "output routing");
    ar.Transfer(m_nDelay, "output delay");
    ar.Transfer(m_byBlockSettings, "output settings block number");
    ar.Transfer(m_nReserved2, "output reserved field 2");
    ar.Transfer(m_byLimThreshold, "output limiter threshold");
    ar.Transfer(m_byLimAttack, "output limiter attack");
    ar.Transfer(m_byLimRelease, "output limiter release");
    ar.Transfer(m_byBlockLimiter, "output limiter block number");
    ar.Transfer(m_nChannel, "output channel number");
    m_EQ.Serialize(ar);
}

void CAudio_OutData::NoteCrossoverSent() {
    // Updates both the high-pass and the low-pass filter. The six equaliser bands keep no stored
    // index here.
    for (CFilter* filter : {&GetHighPass(), &GetLowPass()})
        filter->SetStoredIndex(filter->GetFreqIndex());
}
