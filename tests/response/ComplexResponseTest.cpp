#include "model/CAudio_Data.h"
#include "model/CFilter.h"
#include "model/ProgramPaths.h"
#include "model/ValueScales.h"
#include "response/ChannelPath.h"
#include "response/SystemView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace complex_response_test {

constexpr double kSameDb = 1e-9;

struct FilterCase {
    int type;
    int family;
    int slope;
};

// Every type, family and slope the console offers.
std::vector<FilterCase> AllFilters() {
    std::vector<FilterCase> cases = {{kFilterPeak, 0, 0},
                                     {kFilterLowShelf, 0, 0},
                                     {kFilterLowShelf, 0, 1},
                                     {kFilterHighShelf, 0, 0},
                                     {kFilterHighShelf, 0, 1}};
    for (int type : {kFilterHighPass, kFilterLowPass})
        for (int family = 0; family < 3; ++family)
            for (int slope = 0; slope < 4; ++slope)
                cases.push_back({type, family, slope});
    return cases;
}

double Db(Complex h) {
    return 20.0 * std::log10(std::abs(h));
}

// A program whose outputs play nothing until a case routes them.
std::unique_ptr<CAudio_Data> Silent() {
    auto data = std::make_unique<CAudio_Data>();
    for (int o = 0; o < data->GetOutCount(); ++o)
        data->GetOut(o).SetRoute(0);
    return data;
}

} // namespace complex_response_test

using namespace complex_response_test;

// The complex value's magnitude is the curve the graph draws, at every point, for every design.
TEST(ComplexResponse, MagnitudeEqualsTheFilterCurves) {
    const FrequencyGrid table(std::vector<double>(FrequencyTable().begin(), FrequencyTable().end()));
    for (const FilterCase& c : AllFilters()) {
        for (int freq : {0, 12, 121, 200, 239, 240}) {
            for (int gain : {0, 135, 260, 400}) {
                for (int q : {0, 25, 59}) {
                    CFilter filter;
                    filter.SetType(c.type);
                    filter.SetFamily(c.family);
                    filter.SetSlope(c.slope);
                    filter.SetQIndex(q);
                    filter.SetFreqIndex(freq);
                    filter.SetGainIndex(gain);
                    ComplexCurve h;
                    EvaluateCascade(table, program_paths::FilterSections(filter), h);
                    const auto& curve = filter.GetResponse();
                    for (int i = 0; i < kFreqPoints; ++i) {
                        ASSERT_NEAR(Db(h[i]), curve[i], kSameDb)
                            << "type " << c.type << " family " << c.family << " slope "
                            << c.slope << " freq " << freq << " gain " << gain << " q " << q
                            << " at " << FreqTable(i) << " Hz";
                    }
                }
            }
        }
    }
}

// Delay, polarity, gain and the mix of inputs, each against its closed form at one frequency.
TEST(ComplexResponse, TransferChain) {
    struct Case {
        std::string what;
        int outDelay, inDelay, outPolarity, inPolarity, gain;
        std::uint8_t route; // of output 1; input A always carries the signal
        double expectDb;
        double expectDegrees;
    };
    // At 1 kHz one millisecond turns a full cycle, 0.021 ms turns 7.56 degrees.
    const Case cases[] = {
        {"flat", 0, 0, 1, 1, 120, 0x1, 0.0, 0.0},
        {"output delay", 10, 0, 1, 1, 120, 0x1, 0.0, -75.6},
        {"input delay adds", 10, 5, 1, 1, 120, 0x1, 0.0, -113.4},
        {"output inverted", 0, 0, 0, 1, 120, 0x1, 0.0, 180.0},
        {"both inverted", 0, 0, 0, 0, 120, 0x1, 0.0, 0.0},
        {"gain -6 dB", 0, 0, 1, 1, 60, 0x1, -6.0, 0.0},
        {"two inputs mixed", 0, 0, 1, 1, 120, 0x3, 20.0 * std::log10(2.0), 0.0},
    };
    for (const Case& c : cases) {
        auto data = Silent();
        data->GetOut(0).SetRoute(c.route);
        data->GetOut(0).SetDelay(c.outDelay);
        data->GetOut(0).SetPolarity(static_cast<std::uint8_t>(c.outPolarity));
        data->GetOut(0).SetGain(static_cast<std::uint8_t>(c.gain));
        data->GetIn(0).SetDelay(c.inDelay);
        data->GetIn(1).SetDelay(c.inDelay);
        data->GetIn(0).SetPolarity(static_cast<std::uint8_t>(c.inPolarity));
        data->GetIn(1).SetPolarity(static_cast<std::uint8_t>(c.inPolarity));
        SystemView view(FrequencyGrid({1000.0}));
        view.Rebuild(program_paths::Of(*data), 0);
        ASSERT_TRUE(view.Feeds(0)) << c.what;
        const Complex h = view.Output(0)[0];
        EXPECT_NEAR(LevelDb(h), c.expectDb, 1e-6) << c.what;
        // The grid's own value of 2 pi is 6.2831852: its phase is off by far less than this.
        const double turned = std::remainder(PhaseDegrees(h) - c.expectDegrees, 360.0);
        EXPECT_NEAR(turned, 0.0, 1e-3) << c.what;
        EXPECT_EQ(view.Sum()[0], h) << c.what;
    }
}

// The sum adds outputs coherently; an output that is muted or not routed adds nothing.
TEST(ComplexResponse, SumOfTheFedOutputs) {
    auto data = Silent();
    for (int o : {0, 1, 2})
        data->GetOut(o).SetRoute(0x1);
    data->GetOut(1).SetPolarity(0); // cancels output 1
    data->GetOut(2).SetOn(0);
    data->GetOut(3).SetRoute(0x2);
    SystemView view;
    view.Rebuild(program_paths::Of(*data), 0);
    EXPECT_TRUE(view.Feeds(0));
    EXPECT_TRUE(view.Feeds(1));
    EXPECT_FALSE(view.Feeds(2));
    EXPECT_FALSE(view.Feeds(3));
    EXPECT_EQ(view.Grid().Size(), kFineGridPoints);
    EXPECT_DOUBLE_EQ(view.Grid().Freq(0), 20.0);
    EXPECT_DOUBLE_EQ(view.Grid().Freq(kFineGridPoints - 1), 20000.0);
    // About 1/48 octave between neighbours.
    EXPECT_NEAR(std::log2(view.Grid().Freq(1) / view.Grid().Freq(0)), 1.0 / 48.0, 1e-3);
    for (int i = 0; i < view.Grid().Size(); ++i)
        ASSERT_LT(std::abs(view.Sum()[i]), 1e-12);

    data->GetIn(0).SetOn(0);
    view.Rebuild(program_paths::Of(*data), 0);
    EXPECT_FALSE(view.Feeds(0));
}
