/*
 * Keeps one filter's parameters, its magnitude response and its graph geometry in step. Every
 * setter that changes the sound ends in CalcResponse, which chooses flat, peak, shelf, high-pass
 * or low-pass math by type. The setters for frequency, gain and bypass first place the marker
 * again, because the equaliser marker reads the gain and the bypass flag. PlaceMarker picks the
 * equaliser or crossover layout by m_bIsEQ. The equaliser layout ends by placing the two Q handles
 * around the new marker.
 */
#include "model/CFilter.h"

#include "model/Alert.h"
#include "model/CArchive.h"
#include "response/FilterMath.h"
#include "response/PlotScale.h"

#include <algorithm>
#include <cmath>

// Each response array has kFreqPoints entries and is filled by the response math over kGridPoints,
// so the two counts must match.
static_assert(kGridPoints == kFreqPoints, "responses are evaluated on the frequency table");

namespace {

constexpr double kTableTopHz = 20000.0;
constexpr char kBadFreqMessage[] = "错误的Freq值";

constexpr int kMarkerSize = 16;
constexpr int kMarkerHalf = kMarkerSize / 2;
constexpr int kHandleHalf = 4;
// Width handles sit this far below a boost's marker (above a cut's), clear of the label.
constexpr int kHandleDrop = 10;
// The high-pass marker hangs below the +5 dB level, the low-pass one below 0 dB.
constexpr double kHighPassMarkerDb = 5.0;

bool IsEqualiserType(int type) {
    return type == kFilterPeak || type == kFilterLowShelf || type == kFilterHighShelf;
}

} // namespace

void CFilter::SetFreqIndex(int i) {
    m_nFreqIndex = i;
    m_dFreq = FreqTable(i);
    // Only the two table ends set the flag. An index in between leaves the flag as it was.
    if (i == kFreqIndexMin || i == kFreqIndexMax)
        m_bBypass = 1;
    PlaceMarker();
    CalcResponse();
}

void CFilter::SetGainIndex(int i) {
    m_dGain = GainIndexToDb(i);
    // The flag changes before the marker is placed, so a 0 dB band's marker sits at the flat
    // level.
    m_bBypass = m_dGain == 0.0 ? 1 : 0;
    if (m_bIsEQ)
        PlaceMarker();
    CalcResponse();
}

void CFilter::SetQIndex(int i) {
    m_dQ = QIndexToQ(i);
    // Only equaliser bands have Q handles; crossover filters keep their marker as it is.
    if (m_bIsEQ)
        PlaceQHandles();
    CalcResponse();
}

void CFilter::SetBypass(int b) {
    m_bBypass = b;
    if (m_bIsEQ)
        PlaceMarker();
    CalcResponse();
}

void CFilter::SetType(int t) {
    m_nType = t;
    CalcResponse();
}

void CFilter::SetFamily(int f) {
    m_nFamily = f;
    CalcResponse();
}

void CFilter::SetSlope(int s) {
    m_nSlope = s;
    CalcResponse();
}

void CFilter::SetRect(const Rect& rc) {
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    PlaceMarker();
    CalcResponse();
}

int CFilter::GetFreqIndex() const {
    // CalcResponse calls this for equaliser types, so each recompute of such a band above the
    // table raises the alert again.
    if (m_dFreq > kTableTopHz) {
        ShowAlert(kBadFreqMessage);
        return 0;
    }
    return FreqToIndex(m_dFreq);
}

int CFilter::GetGainCode() const {
    return GainCode(m_dGain);
}

int CFilter::GetQCode() const {
    return QCode(m_dQ);
}

void CFilter::CopyFrom(const CFilter& src) {
    m_nType = src.m_nType;
    m_dFreq = src.m_dFreq;
    m_dGain = src.m_dGain;
    m_bBypass = src.m_bBypass;
    m_dQ = src.m_dQ;
    m_nFamily = src.m_nFamily;
    m_nSlope = src.m_nSlope;
}

void CFilter::Serialize(CArchive& ar) {
    // The order of these transfers is the file layout; reading and writing share it, so changing
    // the order changes the format. The band number is archived, but CopyFrom does not copy it.
    ar.Transfer(m_nType, "filter type");
    ar.Transfer(m_dFreq, "filter frequency");
    ar.Transfer(m_dGain, "filter gain");
    ar.Transfer(m_bBypass, "filter bypass flag");
    ar.Transfer(m_dQ, "filter Q");
    ar.Transfer(m_nFamily, "filter family");
    ar.Transfer(m_nSlope, "filter slope");
    ar.Transfer(m_nBandNo, "filter band number");
}

void CFilter::CalcResponse() {
    if (IsEqualiserType(m_nType)) {
        const int index = GetFreqIndex();
        // An index at either table end counts as flat even when the bypass flag is clear.
        if (index == kFreqIndexMin || index == kFreqIndexMax || m_bBypass == 1) {
            ClearResponse();
        } else if (m_nType == kFilterPeak) {
            CalcPeak();
        } else {
            CalcShelf();
        }
    } else if (m_nType == kFilterHighPass) {
        // The high-pass filter is flat at or below the lowest table frequency. The low-pass filter
        // is flat only at exactly the top table frequency.
        if (m_dFreq <= FreqTable(kFreqIndexMin))
            ClearResponse();
        else
            CalcHighPass();
    } else if (m_nType == kFilterLowPass) {
        if (m_dFreq == FreqTable(kFreqIndexMax))
            ClearResponse();
        else
            CalcLowPass();
    }
    // Other types do not occur; their response is left as it was.
}

void CFilter::ClearResponse() {
    m_dResponse.fill(0.0);
}

void CFilter::CalcPeak() {
    CalcPeakResponse(FrequencyTable(), m_dFreq, m_dGain, m_dQ, m_dResponse);
}

void CFilter::CalcShelf() {
    CalcShelfResponse(FrequencyTable(), m_nType, m_dFreq, m_dGain, m_nSlope, m_dResponse);
}

void CFilter::CalcHighPass() {
    CalcHighPassResponse(FrequencyTable(), m_dFreq, m_nFamily, m_nSlope, m_dResponse);
}

void CFilter::CalcLowPass() {
    CalcLowPassResponse(FrequencyTable(), m_dFreq, m_nFamily, m_nSlope, m_dResponse);
}

void CFilter::PlaceMarker() {
    if (m_bIsEQ)
        PlaceEqMarker();
    else
        PlaceCrossoverMarker();
}

void CFilter::PlaceEqMarker() {
    // Same answer as GetFreqIndex for every frequency (above the table both mean flat), without
    // alerting the operator a second time for one edit.
    const int index = FreqToIndex(m_dFreq);
    const bool flat = index == kFreqIndexMin || index == kFreqIndexMax || m_bBypass != 0;
    // The marker may stick out half its size past either side of the plot. For example, with width
    // 400 and x 405: left 397 and right 413 exceeds 408, so right becomes 408 and left becomes
    // 392.
    int left = std::max(FreqToX(m_dFreq, m_nWidth) - kMarkerHalf, -kMarkerHalf);
    // A bypassed or flat band draws at 0 dB. top is floored at 0, and the bottom is pinned at
    // height + 8 by the same rule used for x.
    int top = std::max(DbToY(flat ? 0.0 : m_dGain, m_nHeight) - kMarkerHalf, 0);
    int right = left + kMarkerSize;
    int bottom = top + kMarkerSize;
    if (right > m_nWidth + kMarkerHalf) {
        right = m_nWidth + kMarkerHalf;
        left = right - kMarkerSize;
    }
    if (bottom > m_nHeight + kMarkerHalf) {
        bottom = m_nHeight + kMarkerHalf;
        top = bottom - kMarkerSize;
    }
    // The box is built relative to the plot, then shifted by kPlotLeft and kPlotTop into graph
    // client coordinates.
    m_rcMarker = {left + kPlotLeft, top + kPlotTop, right + kPlotLeft, bottom + kPlotTop};
    PlaceQHandles();
}

void CFilter::PlaceCrossoverMarker() {
    int left = std::max(FreqToX(m_dFreq, m_nWidth) - kMarkerHalf, -kMarkerHalf);
    const double levelDb = m_nType == kFilterHighPass ? kHighPassMarkerDb : 0.0;
    // The marker's top edge sits on the level, with no clamping: +5 dB for a high-pass filter, 0
    // dB for a low-pass filter.
    const int top = DbToY(levelDb, m_nHeight);
    int right = left + kMarkerSize;
    if (right > m_nWidth + kMarkerHalf) {
        right = m_nWidth + kMarkerHalf;
        left = right - kMarkerSize;
    }
    m_rcMarker = {left + kPlotLeft, top + kPlotTop, right + kPlotLeft,
                  top + kMarkerSize + kPlotTop};
}

void CFilter::PlaceQHandles() {
    // The handles sit 10 pixels below the marker's centre for a boost or 0 dB, and above it for a
    // cut.
    int cy = (m_rcMarker.top + m_rcMarker.bottom) / 2;
    if (m_dGain >= 0.0)
        cy += kHandleDrop;
    else if (m_dGain < 0.0)
        cy -= kHandleDrop;
    // The handles sit at freq×2^Q and freq/2^Q. For example, Q 1 at 1000 Hz puts them at 2000 Hz
    // and 500 Hz.
    const double spread = std::pow(2.0, m_dQ);
    const int xr = FreqToX(m_dFreq * spread, m_nWidth) + kPlotLeft;
    const int xl = FreqToX(m_dFreq / spread, m_nWidth) + kPlotLeft;
    m_rcQRight = {xr - kHandleHalf, cy - kHandleHalf, xr + kHandleHalf, cy + kHandleHalf};
    m_rcQLeft = {xl - kHandleHalf, cy - kHandleHalf, xl + kHandleHalf, cy + kHandleHalf};
}
