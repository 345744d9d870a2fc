#pragma once

#include "response/FrequencyGrid.h"
#include "response/SystemPaths.h"

#include <array>

// The outputs one input feeds and their coherent sum: the acoustic sum of drivers at one point
// that reproduce exactly what the processor sends them.
class SystemView {
public:
    explicit SystemView(const FrequencyGrid& grid = FrequencyGrid::Fine());

    // Transfers of every output from input `input` (0..3), and their sum.
    void Rebuild(const SystemPaths& paths, int input);

    const FrequencyGrid& Grid() const { return m_grid; }
    int Input() const { return m_nInput; }
    bool Feeds(int output) const;
    // Zero at every point for an output the input does not feed.
    const ComplexCurve& Output(int output) const;
    const ComplexCurve& Sum() const { return m_sum; }

private:
    FrequencyGrid m_grid;
    int m_nInput = 0;
    std::array<bool, kSystemOutputs> m_feeds{};
    std::array<ComplexCurve, kSystemInputs> m_inputs;
    std::array<ComplexCurve, kSystemOutputs> m_outputs;
    ComplexCurve m_sum;
    ComplexCurve m_scratch;
    // A path's delay term, kept while its delay stays: a drag moves filters, not delays.
    struct Turn {
        bool valid = false;
        double delayMs = 0.0;
        ComplexCurve curve;
    };
    std::array<Turn, kSystemInputs + kSystemOutputs> m_turns;
    void Evaluate(const ChannelPath& path, Turn& turn, ComplexCurve& out);
};
