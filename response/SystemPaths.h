#pragma once

#include "response/ChannelPath.h"

#include <array>
#include <cstdint>
#include <span>

// Inputs and outputs of the processor; the model checks that its channel rows agree.
constexpr int kSystemInputs = 4;
constexpr int kSystemOutputs = 8;

// One crossover filter as the junction table names it.
struct CrossoverCorner {
    bool on = false;
    double hz = 0.0;
    int family = 0;
    int slope = 0;
};

// What the junction suggestion may change on an output.
struct OutputSettings {
    CrossoverCorner highPass;
    CrossoverCorner lowPass;
    int delayPosition = 0;
    bool inverted = false;
};

// Everything the processor applies between its inputs and outputs, as complex paths. A muted
// channel has no path (it plays nothing); routes name the inputs each output mixes.
struct SystemPaths {
    std::array<ChannelPath, kSystemInputs> inputs{};
    std::array<ChannelPath, kSystemOutputs> outputs{};
    std::array<bool, kSystemInputs> inputOn{};
    std::array<bool, kSystemOutputs> outputOn{};
    // Bit k set: input k (A = bit 0) is mixed into the output.
    std::array<std::uint8_t, kSystemOutputs> routes{};
    std::array<OutputSettings, kSystemOutputs> settings{};
    // Milliseconds of every delay position, position 0 first (a table that outlives the paths).
    std::span<const double> delayGridMs;

    // The output plays the input: on, routed, and the input on.
    bool Feeds(int input, int output) const;
};

// Transfer from the signal on input `input` to output `output`: the output's path times the
// sum of the paths of every input it mixes (the same signal on each), or zero if it does not
// play that input.
void OutputTransfer(const FrequencyGrid& grid, const SystemPaths& paths, int input, int output,
                    ComplexCurve& out);
