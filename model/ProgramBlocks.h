#pragma once

#include "model/Frame.h"

#include <vector>

class CAudio_Data;

// One live-edit block of one channel: the smallest unit the processor takes as one frame.
struct ProgramBlock {
    bool output = false;
    int channel = 0; // input 0..3 or output 0..7
    int block = 0;   // as the window's send gate numbers them (name 0, settings 1, ...)

    friend bool operator==(const ProgramBlock&, const ProgramBlock&) = default;
};

// The blocks that make up a live program, inputs first; and the frames that carry them.
class ProgramBlocks {
public:
    static constexpr int kInputBandFirst = 2;  // name, settings, then the bands
    static constexpr int kOutputBandFirst = 4; // name, settings, limiter, crossover, bands

    static int InputBlockCount();
    static int OutputBlockCount();
    // Every block of a program; inputs 0..3 then outputs 0..7.
    static std::vector<ProgramBlock> All();
    // The live-edit frame that sets this block on the processor from data's values; empty
    // when the block does not exist.
    static Frame BuildFrame(CAudio_Data& data, const ProgramBlock& block);
    // The blocks whose frames differ between a and b, in All()'s order: what must be sent to
    // turn a processor running a into one running b.
    static std::vector<ProgramBlock> Differing(CAudio_Data& a, CAudio_Data& b);
};
