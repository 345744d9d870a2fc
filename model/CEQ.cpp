/*
 * Builds, copies, archives and plots the band array of one channel. CreateBands fills the array
 * and gives each band its message block. SetRect sets the x of every plot point. Each curve method
 * then calls StoreCurve, which rewrites only the y of the points from the summed dB responses of a
 * range of bands.
 */
#include "model/CEQ.h"

#include "model/CArchive.h"
#include "response/PlotScale.h"

#include <algorithm>
#include <cassert>

namespace {

// Block numbers of the bands in the device's messages.
constexpr int kInputFirstBandBlock = 2;
constexpr int kOutputFirstBandBlock = 4;
constexpr int kCrossoverFilters = 2;

} // namespace

void CEQ::CreateBands(bool bInput, int count) {
    assert(count >= 0 && m_nCount + count <= kMaxBands);
    // assert is gone in release builds, so clamp keeps the appends inside the array. For example,
    // m_nCount 0 and count 10 gives 8.
    count = std::clamp(count, 0, kMaxBands - m_nCount);
    if (bInput) {
        for (int i = 0; i < count; ++i)
            m_aBands[m_nCount++].SetBandNo(i + kInputFirstBandBlock);
        return;
    }
    // Output equaliser bands start at block 4. Count 8 gives 6 bands, blocks 4..9, then the
    // crossover pair. Count 1 gives no bands and no pair.
    const int bands = std::max(count - kCrossoverFilters, 0);
    for (int i = 0; i < bands; ++i)
        m_aBands[m_nCount++].SetBandNo(i + kOutputFirstBandBlock);
    if (count < kCrossoverFilters)
        return;
    // SetIsEQ(0) comes before SetFreqIndex, so the marker is placed by the crossover rule. Both
    // filters start at the table ends, which also sets their bypass flags.
    CFilter& highPass = m_aBands[m_nCount++];
    highPass.SetType(kFilterHighPass);
    highPass.SetIsEQ(0);
    highPass.SetFreqIndex(kFreqIndexMin);
    highPass.SetBandNo(kCrossoverBlock);
    CFilter& lowPass = m_aBands[m_nCount++];
    lowPass.SetType(kFilterLowPass);
    lowPass.SetIsEQ(0);
    lowPass.SetFreqIndex(kFreqIndexMax);
    lowPass.SetBandNo(kCrossoverBlock);
}

CFilter& CEQ::GetAt(int i) {
    assert(i >= 0 && i < m_nCount);
    return m_aBands[std::clamp(i, 0, kMaxBands - 1)];
}

const CFilter& CEQ::GetAt(int i) const {
    assert(i >= 0 && i < m_nCount);
    return m_aBands[std::clamp(i, 0, kMaxBands - 1)];
}

void CEQ::CopyFrom(const CEQ& src) {
    // A source with fewer bands only fills the bands it has.
    const int count = std::min(m_nCount, src.m_nCount);
    for (int i = 0; i < count; ++i)
        m_aBands[i].CopyFrom(src.m_aBands[i]);
}

void CEQ::Serialize(CArchive& ar) {
    for (int i = 0; i < m_nCount; ++i)
        m_aBands[i].Serialize(ar);
}

void CEQ::SetRect(const Rect& rc) {
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    const auto& table = FrequencyTable();
    for (int i = 0; i < kFreqPoints; ++i)
        m_aPoints[i] = {FreqToX(table[i], m_nWidth) + kPlotLeft, m_nHeight / 2};
    for (int i = 0; i < m_nCount; ++i)
        m_aBands[i].SetRect(rc);
    // Runs after every band has its size, so the bands' responses are current before they are
    // summed.
    GetCurve();
}

void CEQ::GetCurve() {
    StoreCurve(0, m_nCount, false);
}

void CEQ::GetEQCurve() {
    // Sums bands 0 to m_nCount-3. For example, bands 0..5 of eight.
    StoreCurve(0, std::max(m_nCount - kCrossoverFilters, 0), false);
}

void CEQ::GetXoverCurve() {
    StoreCurve(std::max(m_nCount - kCrossoverFilters, 0), m_nCount, true);
}

void CEQ::StoreCurve(int first, int last, bool onlyEnabled) {
    // Band after band over the whole grid: each point still adds its bands in the same order.
    std::array<double, kFreqPoints> sum{};
    for (int b = first; b < last; ++b) {
        const CFilter& band = m_aBands[b];
        // Only the crossover curve skips disabled filters; the other two curves add every band in
        // their range.
        if (onlyEnabled && !band.GetEnabled())
            continue;
        const auto& response = band.GetResponse();
        for (int i = 0; i < kFreqPoints; ++i)
            sum[i] += response[i];
    }
    for (int i = 0; i < kFreqPoints; ++i)
        m_aPoints[i].y = DbToY(sum[i], m_nHeight) + kPlotTop;
}
