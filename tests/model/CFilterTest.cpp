/*
 * Tests CFilter: its defaults, how its setters switch bypass, what CopyFrom moves, dB responses of
 * equaliser and crossover filters at table frequencies, alerts for a frequency outside the table,
 * and the marker and handle rectangles on the main plot. Filters are built by helpers that apply
 * settings in a fixed order, with frequency last, and responses are compared after rounding to
 * three decimals.
 */
#include "model/CFilter.h"
#include "model/Alert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int k1000Hz = 136;
const Rect kPlot{35, 10, 850, 362}; // 815 x 352, the main window's plot

// Rounds to three decimals, so the case tables can give expected values directly.
double Round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Collects what the model shows the operator instead of printing it.
class AlertRecorder {
public:
    // Sends alerts into texts while the recorder lives; the destructor removes the handler, since
    // it captures this and must not outlive the recorder.
    AlertRecorder() {
        SetAlertHandler([this](const std::string& text) { texts.push_back(text); });
    }
    ~AlertRecorder() { SetAlertHandler(nullptr); }
    std::vector<std::string> texts;
};

// Marks the filter as a crossover before its type, family and slope are set.
CFilter Crossover(int type, int family, int slope, int index) {
    CFilter f;
    f.SetIsEQ(0);
    f.SetType(type);
    f.SetFamily(family);
    f.SetSlope(slope);
    f.SetFreqIndex(index);
    return f;
}

// Frequency comes last because index 0 or 240 sets bypass and a later gain setter would clear it;
// Band(kFilterPeak, 0, 300) therefore stays bypassed and flat.
CFilter Band(int type, int freqIndex, int gainIndex, int qIndex = 5, int slope = 0) {
    CFilter f;
    f.SetType(type);
    f.SetSlope(slope);
    f.SetQIndex(qIndex);
    f.SetGainIndex(gainIndex);
    f.SetFreqIndex(freqIndex);
    return f;
}

// True only when every point of the response is exactly 0 dB.
bool IsFlat(const CFilter& f) {
    for (double v : f.GetResponse())
        if (v != 0.0)
            return false;
    return true;
}

} // namespace

TEST(CFilter, NewFilterDefaults) {
    const CFilter f;
    EXPECT_EQ(f.GetType(), kFilterPeak);
    EXPECT_EQ(f.GetFreq(), 19.7);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_EQ(f.GetBypass(), 1);
    EXPECT_EQ(f.GetQ(), 0.3);
    EXPECT_EQ(f.GetFamily(), 0);
    EXPECT_EQ(f.GetSlope(), 0);
    EXPECT_EQ(f.GetEnabled(), 1);
    EXPECT_EQ(f.GetIsEQ(), 1);
    EXPECT_EQ(f.GetStoredIndex(), 0);
    // Gain code 200 is the 0 dB default, and Q code 5 is the 0.3 default.
    EXPECT_EQ(f.GetGainCode(), 200);
    EXPECT_EQ(f.GetQCode(), 5);
}

TEST(CFilter, BypassFollowsGainAndEndPositions) {
    CFilter f;
    struct Step {
        void (*apply)(CFilter&);
        int bypass;
    };
    // Gain codes other than 200 clear bypass and 200 sets it; frequency indices 0 and 240 set it;
    // SetBypass holds until the next such setter.
    const Step steps[] = {
        {[](CFilter& x) { x.SetGainIndex(201); }, 0}, {[](CFilter& x) { x.SetGainIndex(200); }, 1},
        {[](CFilter& x) { x.SetGainIndex(230); }, 0}, {[](CFilter& x) { x.SetFreqIndex(0); }, 1},
        {[](CFilter& x) { x.SetFreqIndex(100); }, 1}, // other indices leave the flag
        {[](CFilter& x) { x.SetBypass(0); }, 0},      {[](CFilter& x) { x.SetFreqIndex(120); }, 0},
        {[](CFilter& x) { x.SetFreqIndex(240); }, 1}, {[](CFilter& x) { x.SetGainIndex(199); }, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].apply(f);
        EXPECT_EQ(f.GetBypass(), steps[i].bypass) << "step " << i;
    }
    // The steps leave the filter at index 240, which is 20000 Hz, with gain code 199 reading as
    // -0.1 dB.
    EXPECT_EQ(f.GetStoredIndex(), 240);
    EXPECT_EQ(f.GetFreq(), 20000.0);
    EXPECT_NEAR(f.GetGain(), -0.1, 1e-12);
}

TEST(CFilter, CopyFromMovesOperatorSettingsOnly) {
    CFilter src = Band(kFilterHighShelf, 150, 260, 12, 1);
    src.SetFamily(2);
    src.SetBandNo(9);
    src.SetEnabled(0);
    CFilter dst;
    dst.SetBandNo(4);
    dst.SetStoredIndex(33);
    dst.SetIsEQ(0);
    const auto responseBefore = dst.GetResponse();

    // Type, frequency, gain, bypass, Q, family and slope are taken; band number, stored index,
    // crossover flag and enabled flag stay the destination's.
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetType(), kFilterHighShelf);
    EXPECT_EQ(dst.GetFreq(), src.GetFreq());
    EXPECT_EQ(dst.GetGain(), src.GetGain());
    EXPECT_EQ(dst.GetBypass(), 0);
    EXPECT_EQ(dst.GetQ(), src.GetQ());
    EXPECT_EQ(dst.GetFamily(), 2);
    EXPECT_EQ(dst.GetSlope(), 1);
    EXPECT_EQ(dst.GetBandNo(), 4);
    EXPECT_EQ(dst.GetStoredIndex(), 33);
    EXPECT_EQ(dst.GetIsEQ(), 0);
    EXPECT_EQ(dst.GetEnabled(), 1);
    EXPECT_EQ(dst.GetResponse(), responseBefore); // nothing recomputed
}

TEST(CFilter, EqualiserResponsesAtTableFrequencies) {
    struct Case {
        const char* name;
        CFilter filter;
        int at;
        double dB;
    };
    // By the case names the table has 24 indices per octave: 112, 136 and 160 are 500, 1000 and
    // 2000 Hz. A peak reaches its full gain at its centre and about half of it at the named edge
    // frequencies.
    const Case cases[] = {
        {"peak +6 q0.5 @1000", Band(kFilterPeak, k1000Hz, 260, 9), k1000Hz, 6.000},
        {"peak +6 q0.5 @707", Band(kFilterPeak, k1000Hz, 260, 9), 124, 2.999},
        {"peak +6 q0.5 @1414", Band(kFilterPeak, k1000Hz, 260, 9), 148, 3.000},
        {"peak -12 q1 @1000", Band(kFilterPeak, k1000Hz, 80, 19), k1000Hz, -12.000},
        {"peak -12 q1 @500", Band(kFilterPeak, k1000Hz, 80, 19), 112, -6.002},
        {"peak -12 q1 @2000", Band(kFilterPeak, k1000Hz, 80, 19), 160, -5.995},
        {"low shelf 6 @1000", Band(kFilterLowShelf, k1000Hz, 260), k1000Hz, 4.757},
        {"low shelf 6 @99.2", Band(kFilterLowShelf, k1000Hz, 260), 56, 5.984},
        {"high shelf 6 @1000", Band(kFilterHighShelf, k1000Hz, 260), k1000Hz, 4.929},
        {"high shelf 6 @10079", Band(kFilterHighShelf, k1000Hz, 260), 216, 5.988},
        {"low shelf 12 @1000", Band(kFilterLowShelf, k1000Hz, 260, 5, 1), k1000Hz, 4.650},
        {"low shelf 12 @99.2", Band(kFilterLowShelf, k1000Hz, 260, 5, 1), 56, 6.009},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round3(c.filter.GetResponse()[c.at]), c.dB) << c.name;
}

TEST(CFilter, CrossoverResponsesAtTableFrequencies) {
    struct Case {
        int type;
        int family;
        int slope;
        int at;
        double dB;
    };
    // At the cutoff, family 0 gives about -6 dB and family 2 about -3 dB for either pass; the last
    // two cases sit one octave past the cutoff, on the side each filter stops.
    const Case cases[] = {
        {kFilterHighPass, 0, 0, k1000Hz, -6.021}, {kFilterLowPass, 0, 0, k1000Hz, -6.021},
        {kFilterHighPass, 0, 2, k1000Hz, -5.950}, {kFilterLowPass, 0, 2, k1000Hz, -5.950},
        {kFilterHighPass, 2, 0, k1000Hz, -2.975}, {kFilterLowPass, 2, 0, k1000Hz, -2.975},
        {kFilterHighPass, 2, 2, k1000Hz, -3.007}, {kFilterLowPass, 2, 2, k1000Hz, -3.007},
        {kFilterHighPass, 2, 3, k1000Hz, -3.036}, {kFilterLowPass, 2, 3, k1000Hz, -3.036},
        {kFilterLowPass, 1, 0, k1000Hz, -3.011},  {kFilterLowPass, 1, 2, k1000Hz, -2.962},
        {kFilterHighPass, 1, 0, k1000Hz, -1.387}, {kFilterHighPass, 1, 3, k1000Hz, -3.026},
        {kFilterLowPass, 2, 2, 160, -24.143},     {kFilterHighPass, 2, 2, 112, -24.115},
    };
    for (const auto& c : cases) {
        const CFilter f = Crossover(c.type, c.family, c.slope, k1000Hz);
        EXPECT_EQ(Round3(f.GetResponse()[c.at]), c.dB)
            << "type " << c.type << " family " << c.family << " slope " << c.slope;
    }
}

TEST(CFilter, OffPositionsAreFlat) {
    struct Case {
        const char* name;
        CFilter filter;
        bool flat;
    };
    // A boost with bypass forced on must still be flat.
    CFilter bypassed = Band(kFilterPeak, k1000Hz, 300);
    bypassed.SetBypass(1);
    // A shelf at code 200 with bypass cleared is flat because its gain is 0 dB.
    CFilter shelfAtZero = Band(kFilterLowShelf, k1000Hz, 200);
    shelfAtZero.SetBypass(0);
    // Indices 0 and 240 are off for every type; 1 and 239 are not.
    const Case cases[] = {
        {"band at index 0", Band(kFilterPeak, 0, 300), true},
        {"band at index 240", Band(kFilterHighShelf, 240, 300), true},
        {"band at index 1", Band(kFilterPeak, 1, 300), false},
        {"bypassed band", bypassed, true},
        {"shelf at 0 dB", shelfAtZero, true},
        {"high-pass at 19.7", Crossover(kFilterHighPass, 0, 3, 0), true},
        {"high-pass at 20.3", Crossover(kFilterHighPass, 0, 3, 1), false},
        {"low-pass at 20000", Crossover(kFilterLowPass, 2, 3, 240), true},
        {"low-pass at 19585", Crossover(kFilterLowPass, 2, 3, 239), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFlat(c.filter), c.flat) << c.name;
}

TEST(CFilter, FrequencyAboveTheTableIsReportedAndGivesIndexZero) {
    AlertRecorder alerts;
    CFilter f = Band(kFilterPeak, k1000Hz, 300);
    ASSERT_FALSE(IsFlat(f));
    EXPECT_EQ(f.GetFreqIndex(), k1000Hz);
    EXPECT_TRUE(alerts.texts.empty());

    // 20000.5 is not a table frequency, so the index falls to 0 and one alert is raised.
    f.SetFreq(20000.5);
    EXPECT_EQ(f.GetFreqIndex(), 0);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "错误的Freq值");

    // Recomputing at the bad frequency raises a second alert, and index 0 makes the response flat.
    f.CalcResponse(); // index 0 is an off position
    EXPECT_TRUE(IsFlat(f));
    EXPECT_EQ(alerts.texts.size(), 2u);

    // An exact table frequency maps to its index with no alert.
    f.SetFreq(20000.0);
    EXPECT_EQ(f.GetFreqIndex(), 240);
    EXPECT_EQ(alerts.texts.size(), 2u);
}

TEST(CFilter, EqualiserMarkerAndHandles) {
    CFilter f = Band(kFilterPeak, k1000Hz, 260, 9);
    // The marker is a 16-pixel square centred at (460 + 35, 62 + 10) = (495, 72), giving x 487 to
    // 503 and y 64 to 80.
    f.SetRect(kPlot);
    // FreqToX(1000) = 460, DbToY(6) = 62: the square is centred there, then moved onto the plot.
    EXPECT_EQ(f.m_rcMarker, (Rect{487, 64, 503, 80}));
    // Handles 10 px below the centre of a boost, at F / 2^q (x 419) and F * 2^q (x 501).
    EXPECT_EQ(f.m_rcQLeft, (Rect{450, 78, 458, 86}));
    // Handles are 8-pixel squares: x 419 + 35 = 454 gives 450 to 458, and y 72 + 10 = 82 gives 78
    // to 86.
    EXPECT_EQ(f.m_rcQRight, (Rect{532, 78, 540, 86}));

    f.SetGainIndex(80); // a cut puts the handles above the centre
    // For a cut the handles sit 10 pixels above the marker's centre, so their top is the centre
    // minus 10 minus 4.
    EXPECT_EQ(f.m_rcQLeft.top, (f.m_rcMarker.top + f.m_rcMarker.bottom) / 2 - 10 - 4);

    struct Edge {
        int freqIndex;
        int gainIndex;
        Rect marker;
    };
    // Markers are clamped: left no less than 27, 8 pixels left of the plot's left edge, and top no
    // less than the plot top of 10.
    const Edge edges[] = {
        {0, 300, {27, 10 + 80, 43, 10 + 96}}, // off: drawn on the 0 dB line, left kept >= 27
        {1, 400, {28, 10, 44, 26}},           // +20 dB: top kept >= 10
        {240, 0, {840, 90, 856, 106}},        // off at the right end
    };
    for (const auto& e : edges) {
        CFilter g = Band(kFilterPeak, e.freqIndex, e.gainIndex);
        g.SetRect(kPlot);
        EXPECT_EQ(g.m_rcMarker, e.marker) << e.freqIndex << "/" << e.gainIndex;
    }

    CFilter deep = Band(kFilterPeak, k1000Hz, 200);
    deep.SetBypass(0);
    deep.SetGain(-100.0); // only a file can hold this
    deep.SetRect(kPlot);
    // At -100 dB the bottom is held at 370, 8 pixels below the plot bottom of 362, and the marker
    // keeps its 16-pixel height.
    EXPECT_EQ(deep.m_rcMarker.bottom, 352 + 8 + 10);
    EXPECT_EQ(deep.m_rcMarker.Height(), 16);
}

TEST(CFilter, CrossoverMarkersHangBelowTheirLevels) {
    CFilter highPass = Crossover(kFilterHighPass, 0, 0, k1000Hz);
    CFilter lowPass = Crossover(kFilterLowPass, 0, 0, k1000Hz);
    highPass.SetRect(kPlot);
    lowPass.SetRect(kPlot);
    // An equaliser marker is centred on its level, but a crossover marker's top edge sits on it:
    // 66 + 10 for the high-pass at 5 dB and 88 + 10 for the low-pass at 0 dB.
    EXPECT_EQ(highPass.m_rcMarker, (Rect{487, 66 + 10, 503, 82 + 10})); // DbToY(5) = 66
    EXPECT_EQ(lowPass.m_rcMarker, (Rect{487, 88 + 10, 503, 104 + 10})); // DbToY(0) = 88

    CFilter off = Crossover(kFilterHighPass, 0, 0, 0);
    off.SetRect(kPlot);
    // An off crossover at index 0 is clamped to left 27, like an equaliser marker.
    EXPECT_EQ(off.m_rcMarker.left, 27);
    EXPECT_EQ(off.m_rcMarker.right, 43);

    // Gain and Q do not move a crossover marker.
    const Rect before = lowPass.m_rcMarker;
    lowPass.SetGainIndex(300);
    lowPass.SetQIndex(30);
    EXPECT_EQ(lowPass.m_rcMarker, before);
}
