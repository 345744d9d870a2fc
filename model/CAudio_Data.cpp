/*
 * Handles one program's meters, copy and archive order, and builds each output's response
 * polyline. SetCurveRect fixes the x positions and the plot size, and each rebuild then fills in
 * only y. For a visible output, it sums as pixel offsets from the 0 dB line the equaliser curves
 * of the routed inputs, the output's own equaliser, its crossover and its gain. Each stage is
 * included only while its flag is on. A ready array makes sure each input curve is recomputed at
 * most once per rebuild.
 */
#include "model/CAudio_Data.h"

#include "model/CArchive.h"
#include "response/PlotScale.h"

#include <algorithm>
#include <cassert>

void CAudio_Data::SetMeter(int i, int level) {
    assert(i >= 0 && i < kMeterCount);
    // Beyond the assert, a write to an out-of-range index is dropped.
    if (i >= 0 && i < kMeterCount)
        m_nMeter[i] = level;
}

int CAudio_Data::GetMeter(int i) const {
    assert(i >= 0 && i < kMeterCount);
    // An out-of-range index reads the meter at the nearer end.
    return m_nMeter[std::clamp(i, 0, kMeterCount - 1)];
}

void CAudio_Data::CopyFrom(const CAudio_Data& src) {
    m_strName = src.m_strName;
    m_InRoute.CopyFrom(src.m_InRoute);
    m_OutRoute.CopyFrom(src.m_OutRoute);
}

// The field order is the file layout: the name, then the inputs, then the outputs. Meters, curve
// flags and polylines are not stored.
void CAudio_Data::Serialize(CArchive& ar) {
    ar.Transfer(m_strName, "program name");
    m_InRoute.Serialize(ar);
    m_OutRoute.Serialize(ar);
}

// x depends only on the width, so it is laid out here once. The H / 2 y values are replaced for
// visible outputs by the rebuild that follows.
void CAudio_Data::SetCurveRect(const Rect& rc) {
    m_nCurveWidth = rc.Width();
    m_nCurveHeight = rc.Height();
    const auto& table = FrequencyTable();
    for (auto& curve : m_aCurve) {
        for (int i = 0; i < kFreqPoints; ++i)
            curve[i] = {FreqToX(table[i], m_nCurveWidth) + kPlotLeft, m_nCurveHeight / 2};
    }
    CalcChannelCurves();
}

void CAudio_Data::CalcChannelCurve(int out) {
    assert(out >= 0 && out < GetOutCount());
    if (out < 0 || out >= GetOutCount())
        return;
    // A fresh ready array, so every routed input's curve is recomputed for this one output.
    InputsReady ready{};
    SumChannelCurve(out, ready);
}

void CAudio_Data::CalcChannelCurves() {
    // An input's curve is the same for every output it feeds: one rebuild works it out once.
    InputsReady ready{};
    for (int out = 0; out < GetOutCount(); ++out)
        SumChannelCurve(out, ready);
}

void CAudio_Data::SumChannelCurve(int out, InputsReady& ready) {
    CAudio_OutData& output = m_OutRoute.GetAt(out);
    if (!output.GetCurveVisible())
        return;

    // Every stage is added as its pixel offset from the 0 dB line.
    const int baseline = DbToY(0.0, m_nCurveHeight) + kPlotTop;
    std::array<int, kFreqPoints> y;
    y.fill(baseline);
    const auto addCurve = [&](const CEQ::Curve& points) {
        for (int i = 0; i < kFreqPoints; ++i)
            y[i] += points[i].y - baseline;
    };

    if (m_bCurveInEQ) {
        for (int k = 0; k < GetInCount(); ++k) {
            // Route bit k selects input k; for example, route 0b0101 adds inputs A and C.
            if (output.GetRoute() & (1u << k)) {
                CEQ& eq = m_InRoute.GetAt(k).GetEQ();
                // GetCurve recomputes the input's points; later outputs that share this input
                // reuse them within the same rebuild.
                if (!ready[k])
                    eq.GetCurve();
                ready[k] = true;
                addCurve(eq.GetPoints());
            }
        }
    }
    if (m_bCurveOutEQ) {
        // Each stage is added straight after its own computation, because both stages are read
        // through the same GetPoints.
        output.GetEQ().GetEQCurve();
        addCurve(output.GetEQ().GetPoints());
    }
    if (m_bCurveXover) {
        output.GetEQ().GetXoverCurve();
        addCurve(output.GetEQ().GetPoints());
    }
    if (m_bCurveGain) {
        // Gain shifts the whole curve by the pixel distance between its dB level and 0 dB.
        const double gainDb = OutputGainToDb(output.GetGain());
        const int offset = DbToY(gainDb, m_nCurveHeight) + kPlotTop - baseline;
        for (int& v : y)
            v += offset;
    }

    Curve& curve = m_aCurve[out];
    for (int i = 0; i < kFreqPoints; ++i)
        curve[i].y = y[i];
}

const CAudio_Data::Curve& CAudio_Data::GetChannelCurve(int out) const {
    // An out-of-range output falls back to output 0's polyline instead of failing.
    if (out < 0 || out >= GetOutCount())
        return m_aCurve[0];
    return m_aCurve[out];
}
