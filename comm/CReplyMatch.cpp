/*
 * Matches received frames to the request they answer and turns both into words for the operator.
 * Every check goes through Read, which copies a frame's header fields into a Header and caps the
 * length at the bytes actually present, so later tests never read past the frame. AskedDevice
 * works out which ID a reply should carry, even across an ID change. Answers, IsRefusal and
 * DescribeReply each test for a reply from another ID before they look at its code. The describing
 * helpers name channels, EQ blocks and slots in the console's terms.
 */
#include "comm/CReplyMatch.h"

#include "comm/CRecordDecoder.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"
#include "model/ProgramBank.h"

#include <algorithm>

namespace {
// Shortest payloads accepted as a meter answer, as interface names and as a program-name record.
constexpr std::size_t kMeterBytes = 12;
constexpr std::size_t kInterfaceBytes = 50; // two 25-byte names
constexpr std::size_t kProgramNameBytes = 12;
// Channels 0..3 are inputs A..D and 4..11 are outputs 1..8.
constexpr std::uint8_t kInputs = 4;
constexpr std::uint8_t kChannels = 12;

struct Header {
    std::uint8_t code = 0, device = 0, slot = 0, channel = 0, item = 0;
    std::size_t length = 0;
    std::uint8_t first = 0; // first payload byte, 0 when there is none
};

// A frame shorter than a header yields a Header of zeros.
Header Read(CReplyMatch::Bytes f) {
    Header h;
    if (f.size() < frame::kHeaderSize)
        return h;
    h.code = f[frame::kCodePos];
    h.device = f[frame::kDevicePos];
    h.slot = f[frame::kSlotPos];
    h.channel = f[frame::kChannelPos];
    h.item = f[frame::kItemPos];
    // The length is the smaller of the declared length byte and the bytes after the header, so a
    // declared 50 with only 20 bytes present gives 20.
    h.length = std::min<std::size_t>(f[frame::kLengthPos], f.size() - frame::kHeaderSize);
    h.first = h.length > 0 ? f[frame::kHeaderSize] : 0;
    return h;
}

// Channel 5 gives "output 2"; channels from 12 up are named by their number.
std::string Channel(std::uint8_t channel) {
    if (channel < kInputs)
        return std::string("input ") + static_cast<char>('A' + channel);
    if (channel < kChannels)
        return "output " + std::to_string(channel - kInputs + 1);
    return "channel " + std::to_string(channel);
}

// Inputs carry EQ bands from item 2 and outputs from item 4, six bands each: output item 9 is "EQ
// band 6 (block 9)" and output item 2 is "limiter (block 2)".
std::string Block(std::uint8_t channel, std::uint8_t item) {
    constexpr std::uint8_t kInFirstBand = 2, kOutFirstBand = 4, kBands = 6;
    const std::uint8_t firstBand = channel < kInputs ? kInFirstBand : kOutFirstBand;
    std::string name;
    if (item >= firstBand && item < firstBand + kBands)
        name = "EQ band " + std::to_string(item - firstBand + 1);
    else if (channel < kInputs && item == 1)
        name = "name and settings";
    else if (channel >= kInputs && item <= 3)
        name = item == 0 ? "name" : item == 1 ? "settings" : item == 2 ? "limiter" : "crossover";
    else
        name = "unknown";
    return name + " (block " + std::to_string(item) + ")";
}

// Slot 0 is the running settings; stored slots are numbered from 1.
std::string Slot(std::uint8_t slot) {
    return slot == 0 ? std::string("the running settings") : "slot " + std::to_string(slot);
}

// A record answers a read only for the same channel and only when it could be stored: item 0, with
// the length its channel needs.
bool IsRecordFor(const Header& request, const Header& reply) {
    return reply.channel == request.channel &&
           CRecordDecoder::IsAcceptable(reply.channel, reply.item, reply.length);
}
} // namespace

// A 'U' counts as a refusal only from the device asked; one from another ID does not count.
bool CReplyMatch::IsRefusal(Bytes request, Bytes reply) {
    return Read(reply).code == frame::kNotAccepted && !IsFromOtherDevice(request, reply);
}

std::uint8_t CReplyMatch::AskedDevice(Bytes requestBytes, Bytes replyBytes) {
    const Header request = Read(requestBytes);
    // Only a change-ID request that carries its new ID can move the expected device; for any other
    // request it is the ID the request was sent to.
    if (request.code != frame::kChangeId || request.length < 1)
        return request.device;
    // Its answer comes under the new ID; anything else from the processor, under whichever ID
    // it holds now.
    const Header reply = Read(replyBytes);
    // Example: a request to ID 3 that changes it to 7 expects 7 for a 't' under any ID or for any
    // reply from 7, and expects 3 for everything else, such as a 'U' from 3.
    return reply.code == frame::kChangeId || reply.device == request.first ? request.first
                                                                           : request.device;
}

// Frames shorter than a header never count as coming from another device, so a truncated reply is
// judged only by Answers.
bool CReplyMatch::IsFromOtherDevice(Bytes request, Bytes reply) {
    return request.size() >= frame::kHeaderSize && reply.size() >= frame::kHeaderSize &&
           Read(reply).device != AskedDevice(request, reply);
}

// A search answer is believed only when the ID in its payload equals the device ID in its header.
std::optional<std::uint8_t> CReplyMatch::SearchAnswerId(Bytes replyBytes) {
    const Header reply = Read(replyBytes);
    if (reply.code != frame::kSearch || reply.length < 1 || reply.first != reply.device)
        return std::nullopt;
    return reply.first;
}

bool CReplyMatch::Answers(Bytes requestBytes, Bytes replyBytes) {
    const Header request = Read(requestBytes);
    const Header reply = Read(replyBytes);
    // On a shared line a late reply of one processor must never fill another's request.
    if (IsFromOtherDevice(requestBytes, replyBytes))
        return false;
    switch (request.code) {
    case frame::kReadLive:
        return reply.code == frame::kLiveRecord && IsRecordFor(request, reply);
    case frame::kProgramRecord:
        // A program-name read is answered by a live-record code on the name channel, with the
        // fixed name length and the same slot, which must not exceed kProgramSlots.
        if (request.channel == frame::kNameChannel)
            return reply.code == frame::kLiveRecord && reply.channel == frame::kNameChannel &&
                   reply.length == kProgramNameBytes && reply.slot == request.slot &&
                   reply.slot <= kProgramSlots;
        // A stored-channel read needs a stored record of the same slot and channel.
        return reply.code == frame::kProgramRecord && reply.slot == request.slot &&
               IsRecordFor(request, reply);
    case frame::kMeter:
        return reply.code == frame::kMeter && reply.length >= kMeterBytes;
    case frame::kSearch:
        // Only the processor with the probed ID answers, and it names that ID.
        return reply.code == frame::kSearch && reply.length >= 1 && reply.first == request.first;
    case frame::kChangeId:
        // The answer to an ID change must name the requested new ID.
        return reply.code == frame::kChangeId && reply.length >= 1 && reply.first == request.first;
    case frame::kInterfaceNames:
        return reply.code == frame::kInterfaceNames && reply.length >= kInterfaceBytes;
    default: // edits and stores
        // Any acceptance from the asked device clears such a request, whatever else its header
        // says.
        return reply.code == frame::kAccepted;
    }
}

// A foreign reply is described without a request, so the recursion does not flag it again, and
// then tagged with its sender's ID.
std::string CReplyMatch::DescribeReply(Bytes replyBytes, Bytes request) {
    if (replyBytes.empty())
        return "no answer";
    if (IsFromOtherDevice(request, replyBytes))
        return DescribeReply(replyBytes) + " from device " +
               std::to_string(Read(replyBytes).device);
    const Header r = Read(replyBytes);
    // The code byte is shown as a quoted character, and the byte count is the capped length from
    // Read.
    const std::string code = std::string("'") + static_cast<char>(r.code) + "'";
    const std::string bytes = " with " + std::to_string(r.length) +
                              (r.length == 1 ? " byte" : " bytes");
    switch (r.code) {
    case frame::kAccepted:
        return code + " (accepted)";
    case frame::kNotAccepted:
        return code + " (not accepted)";
    case frame::kMeter:
        return code + " (meter levels)" + bytes;
    case frame::kSearch:
        return r.length == 0 ? code + " (search answer) naming no ID"
                             : code + " (search answer) naming ID " + std::to_string(r.first);
    case frame::kChangeId:
        return r.length == 0 ? code + " (device ID changed) naming no ID"
                             : code + " (device ID changed) naming ID " + std::to_string(r.first);
    case frame::kInterfaceNames:
        return code + " (interface names)" + bytes;
    case frame::kLiveRecord:
        if (r.channel == frame::kNameChannel)
            return code + " (program name) for slot " + std::to_string(r.slot) + bytes;
        return code + " (record) for " + Channel(r.channel) + ", item " +
               std::to_string(r.item) + bytes;
    case frame::kProgramRecord:
        return code + " (stored record) for " + Channel(r.channel) + " of slot " +
               std::to_string(r.slot) + bytes;
    default: {
        // Codes without a known meaning are shown as two hex digits instead of a character.
        constexpr char kHex[] = "0123456789ABCDEF";
        return std::string("code 0x") + kHex[r.code >> 4] + kHex[r.code & 0x0F] + bytes;
    }
    }
}

std::string CReplyMatch::DescribeRequest(Bytes requestBytes) {
    const Header r = Read(requestBytes);
    switch (r.code) {
    case frame::kLiveEdit:
        return "edit " + Channel(r.channel) + ", " + Block(r.channel, r.item);
    case frame::kStore:
        // On the name channel a store writes the program name of the slot rather than a channel
        // record.
        if (r.channel == frame::kNameChannel)
            return "program name of " + Slot(r.slot);
        return "store " + Channel(r.channel) + " into " + Slot(r.slot);
    case frame::kReadLive:
        return "read " + Channel(r.channel) + " of " + Slot(r.slot);
    case frame::kProgramRecord:
        if (r.channel == frame::kNameChannel)
            return "read the program name of " + Slot(r.slot);
        return "read " + Channel(r.channel) + " of stored " + Slot(r.slot);
    case frame::kMeter:
        return "meter request";
    case frame::kSearch:
        return "search probe for ID " + std::to_string(r.first);
    case frame::kChangeId:
        return "change of the device ID to " + std::to_string(r.first);
    case frame::kInterfaceNames:
        return "interface names request";
    default:
        // Unknown request codes are shown as their raw character.
        return "frame " + std::string(1, static_cast<char>(r.code));
    }
}
