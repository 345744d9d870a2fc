#pragma once

#include "model/CSerializable.h"
#include "model/Geometry.h"
#include "model/ValueScales.h"

#include <array>
#include <cstdint>

// Filter types as the processor numbers them.
constexpr int kFilterPeak = 0;
constexpr int kFilterLowShelf = 1;
constexpr int kFilterHighShelf = 2;
constexpr int kFilterHighPass = 3;
constexpr int kFilterLowPass = 4;
// An output's crossover is live-edit block 3: both filters travel in it.
constexpr int kCrossoverBlock = 3;

// One equaliser band or crossover filter: its parameters, its magnitude response on the
// frequency grid, and where the response graph draws its marker and width handles.
// Every parameter setter recomputes the response at once, so the graph always shows the
// current parameters.
class CFilter : public CSerializable {
public:
    using Response = std::array<double, kFreqPoints>;

    CFilter() = default;

    // Frequency by table index; index 0 and 240 also set the bypass flag.
    void SetFreqIndex(int i);
    // Gain position 0..400; exactly 0 dB sets the bypass flag, any other gain clears it.
    void SetGainIndex(int i);
    // Q position 0..59.
    void SetQIndex(int i);
    void SetBypass(int b);
    void SetType(int t);
    void SetFamily(int f);
    void SetSlope(int s);
    // Plot size in pixels; places the marker and recomputes.
    void SetRect(const Rect& rc);

    // Store only.
    void SetStoredIndex(int i) { m_nFreqIndex = i; }
    void SetRamp(int b) { m_bRamp = b; }
    void SetIsEQ(int b) { m_bIsEQ = b; }
    void SetBandNo(int n) { m_nBandNo = n; }
    void SetEnabled(int b) { m_bEnabled = b; }
    // Raw values for the graph's drag, which places the marker and recomputes itself afterwards.
    void SetFreq(double f) { m_dFreq = f; }
    void SetGain(double g) { m_dGain = g; }

    // Nearest table index of the frequency; a frequency above the table is reported to the
    // operator and gives 0.
    int GetFreqIndex() const;
    int GetStoredIndex() const { return m_nFreqIndex; }
    int GetRamp() const { return m_bRamp; }
    int GetGainCode() const;
    int GetQCode() const;
    int GetType() const { return m_nType; }
    int GetFamily() const { return m_nFamily; }
    int GetSlope() const { return m_nSlope; }
    int GetBandNo() const { return m_nBandNo; }
    int GetBypass() const { return m_bBypass; }
    int GetEnabled() const { return m_bEnabled; }
    int GetIsEQ() const { return m_bIsEQ; }
    double GetGain() const { return m_dGain; }
    double GetQ() const { return m_dQ; }
    double GetFreq() const { return m_dFreq; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    const Response& GetResponse() const { return m_dResponse; }

    // Operator settings only: not the stored index, band number, role or enable flag.
    void CopyFrom(const CFilter& src);
    void Serialize(CArchive& ar) override;

    void CalcResponse();
    // Flat response without recomputing: a crossover dragged to its off position.
    void ClearResponse();
    // Marker square (equaliser or crossover rule by role) and, for equaliser bands, the handles.
    void PlaceMarker();
    void PlaceQHandles();

    // Interaction state of the response graph, in the graph's client coordinates. The graph
    // control owns these values; PlaceMarker and PlaceQHandles write the three rectangles.
    Point m_ptDragOffset;
    Rect m_rcMarker;
    Rect m_rcQLeft;
    Rect m_rcQRight;
    int m_bHoverMarker = 0;
    int m_bHoverQLeft = 0;
    int m_bHoverQRight = 0;
    int m_bDragMarker = 0;
    int m_bDragQLeft = 0;
    int m_bDragQRight = 0;

private:
    void CalcPeak();
    void CalcShelf();
    void CalcHighPass();
    void CalcLowPass();
    void PlaceEqMarker();
    void PlaceCrossoverMarker();

    Response m_dResponse{};
    int m_nFreqIndex = 0;
    int m_bRamp = 0;
    std::int32_t m_nType = kFilterPeak;
    double m_dFreq = 19.7;
    double m_dGain = 0.0;
    std::int32_t m_bBypass = 1;
    double m_dQ = 0.3;
    std::int32_t m_nFamily = 0;
    std::int32_t m_nSlope = 0;
    std::int32_t m_nBandNo = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bIsEQ = 1;
    int m_bEnabled = 1;
};
