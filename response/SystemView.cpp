/*
 * Computes every output's transfer from one input and their coherent sum. Each needed input path
 * is evaluated once, and each path's delay term is cached between rebuilds.
 */
#include "response/SystemView.h"

#include <algorithm>

// Curves are sized and zeroed here, so Output and Sum are valid before the first Rebuild.
SystemView::SystemView(const FrequencyGrid& grid) : m_grid(grid) {
    for (auto& curve : m_outputs)
        curve.assign(m_grid.Size(), Complex(0.0));
    m_sum.assign(m_grid.Size(), Complex(0.0));
}

void SystemView::Rebuild(const SystemPaths& paths, int input) {
    m_nInput = std::clamp(input, 0, kSystemInputs - 1);
    const int n = m_grid.Size();
    // Each input's path once, however many outputs mix it.
    std::array<bool, kSystemInputs> needed{};
    for (int o = 0; o < kSystemOutputs; ++o) {
        m_feeds[o] = paths.Feeds(m_nInput, o);
        // Only inputs mixed into an output this input feeds are evaluated; the curves of the other
        // inputs are left as they were.
        for (int k = 0; k < kSystemInputs && m_feeds[o]; ++k)
            needed[k] = needed[k] || paths.Feeds(k, o);
    }
    for (int k = 0; k < kSystemInputs; ++k) {
        if (needed[k])
            Evaluate(paths.inputs[k], m_turns[k], m_inputs[k]);
    }
    m_sum.assign(n, Complex(0.0));
    for (int o = 0; o < kSystemOutputs; ++o) {
        ComplexCurve& out = m_outputs[o];
        if (!m_feeds[o]) {
            out.assign(n, Complex(0.0));
            continue;
        }
        // Output turns sit after the input turns in m_turns, at kSystemInputs + o.
        Evaluate(paths.outputs[o], m_turns[kSystemInputs + o], out);
        m_scratch.assign(n, Complex(0.0));
        for (int k = 0; k < kSystemInputs; ++k) {
            if (!paths.Feeds(k, o))
                continue;
            for (int i = 0; i < n; ++i)
                m_scratch[i] += m_inputs[k][i];
        }
        for (int i = 0; i < n; ++i) {
            out[i] *= m_scratch[i];
            m_sum[i] += out[i];
        }
    }
}

void SystemView::Evaluate(const ChannelPath& path, Turn& turn, ComplexCurve& out) {
    EvaluateCascade(m_grid, std::span(path.sections.data(), path.count), out);
    // The delay term is recomputed only when the path's delay differs from the cached one,
    // compared as exact doubles.
    if (!turn.valid || turn.delayMs != path.delayMs) {
        DelayTurn(m_grid, path.delayMs, turn.curve);
        turn.delayMs = path.delayMs;
        turn.valid = true;
    }
    ApplyFactorAndTurn(path.factor, turn.curve, out);
}

bool SystemView::Feeds(int output) const {
    return output >= 0 && output < kSystemOutputs && m_feeds[output];
}

const ComplexCurve& SystemView::Output(int output) const {
    // An out-of-range index is clamped to the first or last output rather than rejected.
    return m_outputs[std::clamp(output, 0, kSystemOutputs - 1)];
}
