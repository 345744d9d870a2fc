/*
 * Lists a program's live-edit blocks and maps each one to the frame that would set it. This lets
 * two programs be compared by the bytes they would send. All produces every channel and block
 * index. BuildFrame dispatches on the output flag and the block number to the channel's
 * Build…Frame methods. Differing builds both programs' frames block by block and keeps the blocks
 * that differ.
 */
#include "model/ProgramBlocks.h"

#include "model/CAudio_Data.h"

// Name and settings first, then one block per band.
int ProgramBlocks::InputBlockCount() { return kInputBandFirst + CAudio_InData::kBandCount; }

int ProgramBlocks::OutputBlockCount() { return kOutputBandFirst + CAudio_OutData::kBandCount; }

std::vector<ProgramBlock> ProgramBlocks::All() {
    // A default-constructed program, used only for its input and output counts.
    const CAudio_Data shape;
    std::vector<ProgramBlock> blocks;
    for (int i = 0; i < shape.GetInCount(); ++i)
        for (int b = 0; b < InputBlockCount(); ++b)
            blocks.push_back({false, i, b});
    for (int o = 0; o < shape.GetOutCount(); ++o)
        for (int b = 0; b < OutputBlockCount(); ++b)
            blocks.push_back({true, o, b});
    return blocks;
}

Frame ProgramBlocks::BuildFrame(CAudio_Data& data, const ProgramBlock& block) {
    // Any index outside the program's shape gives an empty frame, not a throw.
    if (block.channel < 0 || block.block < 0)
        return {};
    if (!block.output) {
        if (block.channel >= data.GetInCount() || block.block >= InputBlockCount())
            return {};
        CAudio_InData& in = data.GetIn(block.channel);
        if (block.block == 0)
            return in.BuildNameFrame();
        if (block.block == 1)
            return in.BuildSettingsFrame();
        // Block kInputBandFirst is band 0; the blocks after it are the following bands.
        return in.BuildBandFrame(block.block - kInputBandFirst);
    }
    if (block.channel >= data.GetOutCount() || block.block >= OutputBlockCount())
        return {};
    CAudio_OutData& out = data.GetOut(block.channel);
    // Output blocks 0 to 3 are fixed; block 4 and up are bands from 0.
    switch (block.block) {
    case 0:
        return out.BuildNameFrame();
    case 1:
        return out.BuildSettingsFrame();
    case 2:
        return out.BuildLimiterFrame();
    case 3:
        return out.BuildCrossoverFrame();
    default:
        return out.BuildBandFrame(block.block - kOutputBandFirst);
    }
}

std::vector<ProgramBlock> ProgramBlocks::Differing(CAudio_Data& a, CAudio_Data& b) {
    std::vector<ProgramBlock> differing;
    // Whole frames are compared, so a difference in any byte marks the block, the name included.
    for (const ProgramBlock& block : All())
        if (BuildFrame(a, block) != BuildFrame(b, block))
            differing.push_back(block);
    return differing;
}
