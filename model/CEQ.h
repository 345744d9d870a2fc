#pragma once

#include "model/CFilter.h"
#include "model/CSerializable.h"
#include "model/Geometry.h"
#include "model/ValueScales.h"

#include <array>

// The filters of one channel and their summed curve in plot pixels. An input has six equaliser
// bands; an output six equaliser bands, then the crossover high-pass (6) and low-pass (7).
class CEQ : public CSerializable {
public:
    static constexpr int kMaxBands = 8;
    using Curve = std::array<Point, kFreqPoints>;

    CEQ() = default;

    // Appends the bands of an input (count bands) or an output (count - 2 bands, then the
    // high-pass and low-pass at their off positions). Called once, by the channel.
    void CreateBands(bool bInput, int count);
    int GetCount() const { return m_nCount; }
    // An index outside 0..GetCount() - 1 is a programming error.
    CFilter& GetAt(int i);
    const CFilter& GetAt(int i) const;

    // Band i from band i of the source; nothing is recomputed.
    void CopyFrom(const CEQ& src);
    void Serialize(CArchive& ar) override;

    // Plot size: lays out the x of every point, passes the size to every band, then GetCurve.
    void SetRect(const Rect& rc);
    // Write the y of every point from the dB sum of: all bands; all but the crossover pair;
    // the enabled crossover filters.
    void GetCurve();
    void GetEQCurve();
    void GetXoverCurve();
    const Curve& GetPoints() const { return m_aPoints; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    void StoreCurve(int first, int last, bool onlyEnabled);

    std::array<CFilter, kMaxBands> m_aBands{};
    int m_nCount = 0;
    Curve m_aPoints{};
    int m_nHeight = 0;
    int m_nWidth = 0;
};
