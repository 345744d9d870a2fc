/*
 * Decides whether an output plays an input, and builds the complex transfer from one input to one
 * output.
 */
#include "response/SystemPaths.h"

bool SystemPaths::Feeds(int input, int output) const {
    if (input < 0 || input >= kSystemInputs || output < 0 || output >= kSystemOutputs)
        return false;
    // A bit test of routes: a routes[output] of 0b0101 mixes inputs 0 and 2.
    return outputOn[output] && inputOn[input] && (routes[output] >> input & 1U) != 0;
}

void OutputTransfer(const FrequencyGrid& grid, const SystemPaths& paths, int input, int output,
                    ComplexCurve& out) {
    out.assign(grid.Size(), Complex(0.0));
    if (!paths.Feeds(input, output))
        return;
    ComplexCurve part;
    for (int k = 0; k < kSystemInputs; ++k) {
        if (!paths.Feeds(k, output))
            continue;
        EvaluatePath(grid, paths.inputs[k], part);
        for (int i = 0; i < grid.Size(); ++i)
            out[i] += part[i];
    }
    // The input paths are summed first, and the output path multiplies that sum once.
    EvaluatePath(grid, paths.outputs[output], part);
    for (int i = 0; i < grid.Size(); ++i)
        out[i] *= part[i];
}
