#include "response/SystemView.h"

#include <algorithm>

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
        for (int k = 0; k < kSystemInputs && m_feeds[o]; ++k)
            needed[k] = needed[k] || paths.Feeds(k, o);
    }
    for (int k = 0; k < kSystemInputs; ++k) {
        if (needed[k])
            EvaluatePath(m_grid, paths.inputs[k], m_inputs[k]);
    }
    m_sum.assign(n, Complex(0.0));
    for (int o = 0; o < kSystemOutputs; ++o) {
        ComplexCurve& out = m_outputs[o];
        if (!m_feeds[o]) {
            out.assign(n, Complex(0.0));
            continue;
        }
        EvaluatePath(m_grid, paths.outputs[o], out);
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

bool SystemView::Feeds(int output) const {
    return output >= 0 && output < kSystemOutputs && m_feeds[output];
}

const ComplexCurve& SystemView::Output(int output) const {
    return m_outputs[std::clamp(output, 0, kSystemOutputs - 1)];
}
