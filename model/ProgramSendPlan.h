#pragma once

#include "model/Frame.h"
#include "model/ProgramBlocks.h"

#include <vector>

class CAudio_Data;

// One frame of a change of running program: a single live-edit block, or a channel's whole
// record (the one sending the live program writes), which sets every block of the channel.
struct ProgramSend {
    ProgramBlock block;        // with wholeChannel, block.block is not used
    bool wholeChannel = false;

    friend bool operator==(const ProgramSend&, const ProgramSend&) = default;
};

// Turns the blocks that differ between two programs into the fewest frames: a channel with more
// than one differing block gets its whole record instead, as long as that record leaves the
// processor exactly as the blocks would. One block stays one (shorter) frame.
class ProgramSendPlan {
public:
    // What turns a processor running a into one running b; inputs first, as Differing orders.
    static std::vector<ProgramSend> Plan(CAudio_Data& a, CAudio_Data& b);
    // A channel's differing blocks as frames: its whole record when that is fewer frames and
    // carries the same bytes; else the blocks themselves.
    static std::vector<ProgramSend> ForChannel(CAudio_Data& data,
                                               const std::vector<ProgramBlock>& blocks);
    // The frame of one send, built from data's values (live settings, slot 0).
    static Frame BuildFrame(CAudio_Data& data, const ProgramSend& send);
    // Whether the channel's record carries every block's bytes as its live-edit frames do. Not
    // so while a crossover ramps (its frame carries the index under way) or when an input band
    // holds a slope (its band frame carries 0 there).
    static bool RecordCarriesBlocks(CAudio_Data& data, bool output, int channel);
};
