/*
 * Plans the frames that move a processor from one program to another. Plan takes the blocks
 * ProgramBlocks::Differing reports, groups consecutive blocks of the same channel, and hands each
 * group to ForChannel. ForChannel sends the channel's whole record as one frame when more than one
 * block differs and RecordCarriesBlocks finds that the record holds each block's bytes unchanged.
 * BuildFrame then turns each send into a frame built from the target program's values.
 */
#include "model/ProgramSendPlan.h"

#include "model/CAudio_Data.h"

#include <algorithm>
#include <span>

namespace {

constexpr std::size_t kPayload = 7; // start, code, ID, slot, channel, item, length

std::span<const std::uint8_t> PayloadOf(const Frame& frame) {
    if (frame.size() < kPayload)
        return {};
    // The last header byte is the payload length, capped at the bytes actually present: a 10-byte
    // frame that declares 5 yields only 3.
    const std::size_t n = std::min<std::size_t>(frame[kPayload - 1], frame.size() - kPayload);
    return std::span(frame).subspan(kPayload, n);
}

// Where a block's payload bytes sit in the channel's record: record offset, payload offset,
// how many bytes. Bytes of a block frame the processor keeps as its own (an input's spare, the
// limiter's padding) are left out.
struct RecordField {
    int block;
    std::size_t recordAt;
    std::size_t payloadAt;
    std::size_t count;
};

// These are offsets in the record: the name takes 8 bytes at 0, input bands start at 14 and output
// bands at 26, six bytes each, so input band k = 2 sits at 26.
constexpr std::size_t kName = 8;
constexpr std::size_t kBand = 6;
constexpr std::size_t kInBands = 14;
constexpr std::size_t kOutBands = 26;

std::vector<RecordField> InputFields() {
    // Input block 1 maps in two pieces: payload bytes 0..2 go to record 8..10, and payload bytes
    // 4..5 go to record 12..13. Payload byte 3 is not compared.
    std::vector<RecordField> f{{0, 0, 0, kName}, {1, 8, 0, 3}, {1, 12, 4, 2}};
    for (int k = 0; k < CAudio_InData::kBandCount; ++k)
        f.push_back({ProgramBlocks::kInputBandFirst + k, kInBands + kBand * static_cast<std::size_t>(k),
                     0, kBand});
    return f;
}

std::vector<RecordField> OutputFields() {
    std::vector<RecordField> f{{0, 0, 0, kName}, {1, 8, 0, 6}, {2, 14, 0, 3}, {3, 20, 0, 6}};
    for (int k = 0; k < CAudio_OutData::kBandCount; ++k)
        f.push_back({ProgramBlocks::kOutputBandFirst + k,
                     kOutBands + kBand * static_cast<std::size_t>(k), 0, kBand});
    return f;
}

Frame BuildRecord(CAudio_Data& data, bool output, int channel) {
    return output ? data.BuildStoreOutputChannel(channel, 0) : data.BuildStoreInputChannel(channel, 0);
}

} // namespace

bool ProgramSendPlan::RecordCarriesBlocks(CAudio_Data& data, bool output, int channel) {
    const Frame record = BuildRecord(data, output, channel);
    const auto rec = PayloadOf(record);
    for (const RecordField& f : output ? OutputFields() : InputFields()) {
        const Frame block = ProgramBlocks::BuildFrame(data, {output, channel, f.block});
        const auto payload = PayloadOf(block);
        // A field that runs past the end of either payload counts as not carried, so a short or
        // empty frame never lets the whole record be chosen.
        if (payload.size() < f.payloadAt + f.count || rec.size() < f.recordAt + f.count)
            return false;
        if (!std::equal(payload.begin() + static_cast<std::ptrdiff_t>(f.payloadAt),
                        payload.begin() + static_cast<std::ptrdiff_t>(f.payloadAt + f.count),
                        rec.begin() + static_cast<std::ptrdiff_t>(f.recordAt)))
            return false;
    }
    return true;
}

std::vector<ProgramSend> ProgramSendPlan::ForChannel(CAudio_Data& data,
                                                     const std::vector<ProgramBlock>& blocks) {
    std::vector<ProgramSend> sends;
    // Plan passes only blocks of one channel, so the front block names that channel; a lone
    // differing block stays its own frame.
    if (blocks.size() > 1 &&
        RecordCarriesBlocks(data, blocks.front().output, blocks.front().channel)) {
        sends.push_back({{blocks.front().output, blocks.front().channel, 0}, true});
        return sends;
    }
    for (const ProgramBlock& block : blocks)
        sends.push_back({block, false});
    return sends;
}

std::vector<ProgramSend> ProgramSendPlan::Plan(CAudio_Data& a, CAudio_Data& b) {
    std::vector<ProgramSend> sends;
    std::vector<ProgramBlock> channel;
    const auto flush = [&] {
        if (channel.empty())
            return;
        // Frames are planned from b, the program the processor should end up running.
        const auto part = ForChannel(b, channel);
        sends.insert(sends.end(), part.begin(), part.end());
        channel.clear();
    };
    for (const ProgramBlock& block : ProgramBlocks::Differing(a, b)) {
        if (!channel.empty() &&
            (channel.front().output != block.output || channel.front().channel != block.channel))
            flush();
        channel.push_back(block);
    }
    // The last channel's group is still pending after the loop ends.
    flush();
    return sends;
}

Frame ProgramSendPlan::BuildFrame(CAudio_Data& data, const ProgramSend& send) {
    if (!send.wholeChannel)
        return ProgramBlocks::BuildFrame(data, send.block);
    const int count = send.block.output ? data.GetOutCount() : data.GetInCount();
    // A channel number outside the program yields an empty frame instead of a record.
    if (send.block.channel < 0 || send.block.channel >= count)
        return {};
    return BuildRecord(data, send.block.output, send.block.channel);
}
