/*
 * Turns the raw bytes of a trace frame into a short phrase inside a FixedText, which cuts off
 * whatever passes its capacity. Describe makes sure the header is whole, takes the code byte and
 * the payload length from the last header byte, and passes the frame to ToDevice or FromDevice by
 * direction. Those switch on the code and build the phrase from the slot, channel and item bytes,
 * with helpers for channel names, live-edit blocks and quoted names. DescribeDamaged puts the
 * damage reason first and adds the description only when the header can still be read.
 */
#include "comm/Trace/CFrameDecoder.h"

#include <algorithm>

namespace {
// Byte positions and codes of the line, kept here so that neither end's protocol code is needed.
constexpr std::size_t kCodePos = 1;
constexpr std::size_t kDevicePos = 2;
constexpr std::size_t kSlotPos = 3;
constexpr std::size_t kChannelPos = 4;
constexpr std::size_t kItemPos = 5;
// In reads, stores and 'S' answers this channel byte addresses the program name instead of a
// channel.
constexpr std::uint8_t kNameChannel = 0x55;
constexpr std::uint8_t kInputCount = 4;
constexpr std::uint8_t kChannelCount = 12;
constexpr std::size_t kChannelNameBytes = 8; // an input name travels in its settings block
// Live-edit block numbers.
constexpr std::uint8_t kInSettings = 1;
constexpr std::uint8_t kInFirstBand = 2;
constexpr std::uint8_t kOutName = 0;
constexpr std::uint8_t kOutSettings = 1;
constexpr std::uint8_t kOutLimiter = 2;
constexpr std::uint8_t kOutCrossover = 3;
constexpr std::uint8_t kOutFirstBand = 4;
constexpr std::uint8_t kBandCount = 6;

using Meaning = CFrameDecoder::Meaning;

// The printable part of a name in the payload, trimmed, in quotes.
void QuotedText(Meaning& out, std::span<const std::uint8_t> f, std::size_t payload) {
    // Bounded by both the frame size and the payload length, so a length byte that claims more
    // than arrived reads only what is there. Leading spaces and trailing spaces or zero bytes are
    // dropped, and a byte outside 0x20..0x7E prints as a dot; payload "Hall  " followed by two
    // zero bytes gives "Hall".
    const std::size_t end = std::min(f.size(), kTraceHeaderSize + payload);
    std::size_t first = kTraceHeaderSize, last = end;
    while (first < last && f[first] == ' ')
        ++first;
    while (last > first && (f[last - 1] == ' ' || f[last - 1] == 0))
        --last;
    out << " \"";
    for (std::size_t i = first; i < last; ++i)
        out << (f[i] >= 0x20 && f[i] < 0x7F ? static_cast<char>(f[i]) : '.');
    out << '"';
}

void Slot(Meaning& out, std::uint8_t slot) {
    out << "slot " << unsigned{slot};
}

void Edit(Meaning& out, std::uint8_t channel, std::uint8_t item, std::size_t payload) {
    out << "edit ";
    CFrameDecoder::ChannelName(channel, out);
    out << ' ';
    // Inputs and outputs number their blocks differently. Input block 1 is the settings, and a
    // write of exactly kChannelNameBytes to it is shown as a name; input block 3 gives EQ band 2,
    // output block 5 gives EQ band 2, and output block 10 falls past the bands into "block 10".
    if (channel < kInputCount) {
        if (item == kInSettings)
            out << (payload == kChannelNameBytes ? "name" : "settings");
        else if (item >= kInFirstBand && item < kInFirstBand + kBandCount)
            out << "EQ band " << unsigned(item - kInFirstBand + 1);
        else
            out << "block " << unsigned{item};
        return;
    }
    switch (item) {
    case kOutName:
        out << "name";
        return;
    case kOutSettings:
        out << "gain, mute, delay";
        return;
    case kOutLimiter:
        out << "limiter";
        return;
    case kOutCrossover:
        out << "crossover";
        return;
    default:
        if (item >= kOutFirstBand && item < kOutFirstBand + kBandCount)
            out << "EQ band " << unsigned(item - kOutFirstBand + 1);
        else
            out << "block " << unsigned{item};
    }
}

void SlotAndChannel(Meaning& out, std::string_view what, std::uint8_t slot, std::uint8_t channel) {
    out << what << ' ';
    Slot(out, slot);
    out << ", ";
    CFrameDecoder::ChannelName(channel, out);
}

// Reads and stores address a program's name through a channel number of its own.
void NameOrChannel(Meaning& out, std::string_view what, std::uint8_t slot, std::uint8_t channel) {
    if (channel == kNameChannel) {
        out << what << " name, ";
        Slot(out, slot);
    } else {
        SlotAndChannel(out, what, slot, channel);
    }
}

void ToDevice(Meaning& out, std::uint8_t code, std::span<const std::uint8_t> f,
              std::size_t payload) {
    // Only reached from Describe, which has already made sure the header is whole before these
    // bytes are indexed.
    const std::uint8_t device = f[kDevicePos];
    const std::uint8_t slot = f[kSlotPos];
    const std::uint8_t channel = f[kChannelPos];
    const std::uint8_t item = f[kItemPos];
    // Guards the first payload byte against both a zero length and a frame that ends at its
    // header.
    const bool hasFirst = payload >= 1 && f.size() > kTraceHeaderSize;
    const unsigned first = hasFirst ? f[kTraceHeaderSize] : 0;
    switch (code) {
    case 'Q':
        // Slot 0 stands for the live program; any other slot is shown as a recall of that slot.
        if (slot == 0) {
            out << "read live ";
            CFrameDecoder::ChannelName(channel, out);
        } else {
            SlotAndChannel(out, "recall", slot, channel);
        }
        return;
    case 'w':
        NameOrChannel(out, "read", slot, channel);
        return;
    case 'X':
        NameOrChannel(out, "store", slot, channel);
        return;
    case 'R':
        Edit(out, channel, item, payload);
        return;
    case 'W':
        out << "meter request";
        return;
    case 's':
        // A probe without a payload byte falls back to the device byte as the ID.
        out << "search probe ID " << (hasFirst ? first : unsigned{device});
        return;
    case 't':
        // Without a payload byte the new ID shows as 0.
        out << "change ID " << unsigned{device} << " to " << first;
        return;
    case 'u':
        out << "read interface names";
        return;
    default:
        // Hex prints two upper-case digits, so code 0x7F gives "unknown code 0x7F".
        out << "unknown code 0x";
        out.Hex(code);
    }
}

// Answers share letters with the requests but mean other things: 'w' here is a record coming back,
// and 'S' is either a name or a live record.
void FromDevice(Meaning& out, std::uint8_t code, std::span<const std::uint8_t> f,
                std::size_t payload) {
    const std::uint8_t slot = f[kSlotPos];
    const std::uint8_t channel = f[kChannelPos];
    const bool hasFirst = payload >= 1 && f.size() > kTraceHeaderSize;
    const unsigned first = hasFirst ? f[kTraceHeaderSize] : 0;
    switch (code) {
    case 'S':
        // Slot 0 names the live program; the name itself follows in quotes from the payload.
        if (channel == kNameChannel) {
            if (slot == 0) {
                out << "name of the live program";
            } else {
                out << "name, ";
                Slot(out, slot);
            }
            QuotedText(out, f, payload);
        } else {
            out << "live record ";
            CFrameDecoder::ChannelName(channel, out);
        }
        return;
    case 'w':
        SlotAndChannel(out, "record", slot, channel);
        return;
    case 'T':
        out << "accepted";
        return;
    case 'U':
        out << "not accepted";
        return;
    case 'W':
        out << "meter levels";
        return;
    case 's':
        out << "search answer ID " << first;
        return;
    case 't':
        out << "ID changed to " << first;
        return;
    case 'u':
        out << "interface names";
        return;
    default:
        out << "unknown code 0x";
        out.Hex(code);
    }
}

} // namespace

// Channel 6 gives "OUTPUT 3" (6 - 4 + 1); channel 12 and above fall through to "channel N".
void CFrameDecoder::ChannelName(std::uint8_t channel, Meaning& out) {
    if (channel < kInputCount)
        out << "INPUT " << static_cast<char>('A' + channel);
    else if (channel < kChannelCount)
        out << "OUTPUT " << unsigned(channel - kInputCount + 1);
    else
        out << "channel " << unsigned{channel};
}

void CFrameDecoder::Describe(TraceDirection direction, std::span<const std::uint8_t> frame,
                             Meaning& out) {
    // Nothing is indexed in a frame shorter than the header.
    if (frame.size() < kTraceHeaderSize) {
        out << "incomplete frame";
        return;
    }
    const std::uint8_t code = frame[kCodePos];
    // The length byte is not compared with the bytes that arrived, so every reader of the payload
    // also bounds itself by the frame size.
    const std::size_t payload = frame[kTraceHeaderSize - 1];
    if (direction == TraceDirection::ToDevice)
        ToDevice(out, code, frame, payload);
    else
        FromDevice(out, code, frame, payload);
}

void CFrameDecoder::DescribeDamaged(TraceDirection direction, std::span<const std::uint8_t> bytes,
                                    FrameDamage damage, Meaning& out) {
    out << DamageText(damage);
    // After a bad length or bad start the header fields mean nothing, so only the reason is shown;
    // other damage still describes the frame when its header is whole.
    if (damage != FrameDamage::BadLength && damage != FrameDamage::BadStart &&
        bytes.size() >= kTraceHeaderSize) {
        out << ": ";
        Describe(direction, bytes, out);
    }
}

// FrameDamage::None has no text.
std::string_view CFrameDecoder::DamageText(FrameDamage damage) {
    switch (damage) {
    case FrameDamage::BadEnd:
        return "bad end byte";
    case FrameDamage::BadChecksum:
        return "bad checksum";
    case FrameDamage::BadStart:
        return "bad start byte";
    case FrameDamage::BadLength:
        return "impossible length";
    case FrameDamage::None:
        break;
    }
    return "";
}
