#pragma once

#include "model/CAudio_InRoute.h"
#include "model/CAudio_OutRoute.h"
#include "model/CSerializable.h"
#include "model/Frame.h"
#include "model/Geometry.h"
#include "model/ValueScales.h"

#include <array>
#include <cstdint>
#include <string>

// One program: every parameter of one processor, the last meter levels and the composite
// response polyline of each output.
class CAudio_Data : public CSerializable {
public:
    static constexpr int kMeterCount = 12; // inputs A..D, then outputs 1..8
    static constexpr int kMeterSilent = 255;
    using Curve = std::array<Point, kFreqPoints>;

    CAudio_Data() = default;

    // Index 0..3 / 0..7; another index is a programming error.
    CAudio_InData& GetIn(int i) { return m_InRoute.GetAt(i); }
    const CAudio_InData& GetIn(int i) const { return m_InRoute.GetAt(i); }
    CAudio_OutData& GetOut(int i) { return m_OutRoute.GetAt(i); }
    const CAudio_OutData& GetOut(int i) const { return m_OutRoute.GetAt(i); }
    int GetInCount() const { return m_InRoute.GetCount(); }
    int GetOutCount() const { return m_OutRoute.GetCount(); }
    CAudio_InRoute& GetInRoute() { return m_InRoute; }
    const CAudio_InRoute& GetInRoute() const { return m_InRoute; }
    CAudio_OutRoute& GetOutRoute() { return m_OutRoute; }
    const CAudio_OutRoute& GetOutRoute() const { return m_OutRoute; }

    void SetName(const std::string& name) { m_strName = name; }
    const std::string& GetName() const { return m_strName; }

    // Index 0..11; another index is a programming error.
    void SetMeter(int i, int level);
    int GetMeter(int i) const;

    // Stages the output polylines include, toggled by the window's curve buttons.
    void SetCurveInEQ(int b) { m_bCurveInEQ = b; }
    int GetCurveInEQ() const { return m_bCurveInEQ; }
    void SetCurveOutEQ(int b) { m_bCurveOutEQ = b; }
    int GetCurveOutEQ() const { return m_bCurveOutEQ; }
    void SetCurveGain(int b) { m_bCurveGain = b; }
    int GetCurveGain() const { return m_bCurveGain; }
    void SetCurveXover(int b) { m_bCurveXover = b; }
    int GetCurveXover() const { return m_bCurveXover; }
    void SetCurveNone(int b) { m_bCurveNone = b; }
    int GetCurveNone() const { return m_bCurveNone; }

    // Name, then every input and output, operator settings only; nothing is recomputed.
    void CopyFrom(const CAudio_Data& src);
    void Serialize(CArchive& ar) override;

    // Plot size of the output polylines: lays out x, sets every y to H div 2, rebuilds all.
    void SetCurveRect(const Rect& rc);
    // Rebuilds output out's polyline (0..7) as a pixel sum of the included stages; an invisible
    // output keeps its previous polyline.
    void CalcChannelCurve(int out);
    // Rebuilds every visible output's polyline, as CalcChannelCurve on each in turn would.
    void CalcChannelCurves();
    // Output out's polyline; any index outside 0..7 gives output 0's.
    const Curve& GetChannelCurve(int out) const;
    int GetCurveWidth() const { return m_nCurveWidth; }
    int GetCurveHeight() const { return m_nCurveHeight; }

    // Device messages (defined with the command set).
    Frame BuildReadLiveChannel(int channel, int slot);
    Frame BuildReadProgramChannel(int channel, int slot);
    Frame BuildReadProgramName(int slot);
    Frame BuildMeterRequest();
    Frame BuildStoreProgramName(const std::string& name, int slot);
    Frame BuildStoreInputChannel(int input, int slot);
    Frame BuildStoreOutputChannel(int output, int slot);
    int GetFrameLen() const { return m_nFrameLen; }

private:
    CAudio_InRoute m_InRoute;
    CAudio_OutRoute m_OutRoute;
    std::array<int, kMeterCount> m_nMeter = MakeSilentMeters();
    int m_nFrameLen = 0;
    int m_nCurveHeight = 0;
    int m_nCurveWidth = 0;
    int m_bCurveNone = 0;
    int m_bCurveInEQ = 1;
    int m_bCurveOutEQ = 1;
    int m_bCurveGain = 1;
    int m_bCurveXover = 1;
    std::array<Curve, CAudio_OutRoute::kCount> m_aCurve{};
    // Inputs whose equaliser curve is already up to date within one rebuild.
    using InputsReady = std::array<bool, CAudio_InRoute::kCount>;
    void SumChannelCurve(int out, InputsReady& ready);
    std::string m_strName = "Program";

    static constexpr std::array<int, kMeterCount> MakeSilentMeters() {
        std::array<int, kMeterCount> a{};
        a.fill(kMeterSilent);
        return a;
    }
};
