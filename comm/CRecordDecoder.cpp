/*
 * Decodes received channel records into a program and cleans received text fields. Store picks the
 * input or output layout by channel number, and the Store helpers read each field at a fixed
 * offset, cap it at its highest allowed value and hand it to the model's setter. Values are capped
 * only from above, since every field is read as an unsigned byte or a little-endian 16-bit word.
 * Store reads fixed offsets without checking the length, so it relies on the record having passed
 * IsAcceptable.
 */
#include "comm/CRecordDecoder.h"
#include "model/ChannelNumbers.h"

#include "model/CAudio_Data.h"
#include "model/ValueScales.h"

#include <algorithm>

namespace {
// CleanText turns any byte outside this range into a space.
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0x7F;

// Highest values a received record may carry.
constexpr int kMaxFlag = 1; // on/off, polarity, input mode
// One bit per input A..D; bits above them mean nothing and are not taken.
constexpr std::uint8_t kRouteInputBits = 0x0F;
// Band slope and type limits, used in StoreBand; the family and crossover slope limits further
// down apply to the two crossover filters.
constexpr int kMaxBandSlope = 1;
constexpr int kMaxBandType = 2;
// A received byte above its cap is stored as the cap itself, e.g. an output gain byte of 250
// becomes 240.
constexpr int kMaxOutputGain = 240;
constexpr int kMaxLimThreshold = 80;
constexpr int kMaxLimAttack = 106;
constexpr int kMaxLimRelease = 5;
constexpr int kMaxFamily = 2;
constexpr int kMaxCrossoverSlope = 3;

// Input record offsets.
constexpr std::size_t kInOn = 8, kInMode = 9, kInPolarity = 10, kInSpare = 11, kInDelay = 12,
                      kInBands = 14;
// Output record offsets.
constexpr std::size_t kOutOn = 8, kOutGain = 9, kOutPolarity = 10, kOutRoute = 11, kOutDelay = 12,
                      kOutLimThreshold = 14, kOutLimAttack = 15, kOutLimRelease = 16,
                      kOutHighPass = 20, kOutLowPass = 23, kOutBands = 26;

// Caps only from above: callers pass unsigned bytes or words, which are never negative.
int Bounded(int value, int max) {
    return std::min(value, max);
}
std::uint8_t BoundedByte(std::uint8_t value, int max) {
    return static_cast<std::uint8_t>(std::min<int>(value, max));
}
// Little-endian: the low byte is at `at` and the high byte at `at + 1`, so bytes 0x34, 0x12 give
// 0x1234 = 4660; both positions must lie inside the span.
int Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

// A crossover filter takes three consecutive bytes: frequency index, family and slope, each
// capped.
void StoreCrossover(CFilter& filter, std::span<const std::uint8_t> bytes) {
    filter.SetFreqIndex(Bounded(bytes[0], kFreqIndexMax));
    filter.SetFamily(Bounded(bytes[1], kMaxFamily));
    filter.SetSlope(Bounded(bytes[2], kMaxCrossoverSlope));
}
} // namespace

// Only item 0 is accepted, and the length must be the size that belongs to the channel, so an
// output-sized record for an input channel is refused.
bool CRecordDecoder::IsAcceptable(std::uint8_t channel, std::uint8_t item, std::size_t length) {
    if (item != 0 || channel > kLastChannel)
        return false;
    return length == (channel < kFirstOutputChannel ? kInputRecordSize : kOutputRecordSize);
}

void CRecordDecoder::Store(CAudio_Data& program, std::uint8_t channel,
                           std::span<const std::uint8_t> record) {
    // Output channels are numbered after the inputs in the header, so the program's output index
    // is the channel minus kFirstOutputChannel.
    if (channel < kFirstOutputChannel)
        StoreInput(program.GetIn(channel), record);
    else
        StoreOutput(program.GetOut(channel - kFirstOutputChannel), record);
}

// Mapping to spaces before trimming lets the trim also strip control bytes at either end, e.g.
// bytes 0x00 'A' 'B' 0x0A give "AB"; text made only of unprintable bytes gives an empty string.
std::string CRecordDecoder::CleanText(std::span<const std::uint8_t> bytes, std::size_t maxChars) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < maxChars; ++i) {
        const std::uint8_t b = bytes[i];
        text.push_back(b < kFirstPrintable || b > kLastPrintable ? ' ' : static_cast<char>(b));
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // find_last_not_of cannot be npos here, because find_first_not_of already found a non-space.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Input layout: the name in the first kNameSize bytes, flags at 8..10, a spare byte at 11 taken
// unclamped, a delay word at 12, then one kBandSize block per band starting at 14.
void CRecordDecoder::StoreInput(CAudio_InData& input, std::span<const std::uint8_t> record) {
    input.SetName(Name(record.first(kNameSize)));
    input.SetOn(BoundedByte(record[kInOn], kMaxFlag));
    input.SetMode(BoundedByte(record[kInMode], kMaxFlag));
    input.SetPolarity(BoundedByte(record[kInPolarity], kMaxFlag));
    input.SetSpare(record[kInSpare]);
    input.SetDelay(Bounded(Word(record, kInDelay), kDelayPositionMax));
    for (int i = 0; i < input.GetBandCount(); ++i)
        StoreBand(input.GetBand(i), record.subspan(kInBands + i * kBandSize, kBandSize));
}

// The output layout adds gain, route and limiter bytes, two three-byte crossover filters at 20 and
// 23, and bands from 26; offsets 17..19 are not read.
void CRecordDecoder::StoreOutput(CAudio_OutData& output, std::span<const std::uint8_t> record) {
    output.SetName(Name(record.first(kNameSize)));
    output.SetOn(BoundedByte(record[kOutOn], kMaxFlag));
    output.SetGain(BoundedByte(record[kOutGain], kMaxOutputGain));
    output.SetPolarity(BoundedByte(record[kOutPolarity], kMaxFlag));
    // Only the four input bits survive, e.g. a route byte of 0xF3 is stored as 0x03.
    output.SetRoute(static_cast<std::uint8_t>(record[kOutRoute] & kRouteInputBits));
    output.SetDelay(Bounded(Word(record, kOutDelay), kDelayPositionMax));
    output.SetLimThreshold(BoundedByte(record[kOutLimThreshold], kMaxLimThreshold));
    output.SetLimAttack(BoundedByte(record[kOutLimAttack], kMaxLimAttack));
    output.SetLimRelease(BoundedByte(record[kOutLimRelease], kMaxLimRelease));
    StoreCrossover(output.GetHighPass(), record.subspan(kOutHighPass, 3));
    StoreCrossover(output.GetLowPass(), record.subspan(kOutLowPass, 3));
    for (int i = 0; i < output.GetBandCount(); ++i)
        StoreBand(output.GetBand(i), record.subspan(kOutBands + i * kBandSize, kBandSize));
}

void CRecordDecoder::StoreBand(CFilter& band, std::span<const std::uint8_t> bytes) {
    // Gain before frequency: an end-of-table frequency must leave the band bypassed whatever
    // the gain says.
    band.SetGainIndex(Bounded(Word(bytes, 0), kGainIndexMax));
    // Bytes 2..5 hold the frequency, Q, slope and type indexes, one byte each, after the gain word
    // at 0..1.
    band.SetFreqIndex(Bounded(bytes[2], kFreqIndexMax));
    band.SetQIndex(Bounded(bytes[3], kQIndexMax));
    band.SetSlope(Bounded(bytes[4], kMaxBandSlope));
    band.SetType(Bounded(bytes[5], kMaxBandType));
}

// The name ends at the first zero byte or at the end of the span; its other bytes are taken as
// they are, unlike in CleanText.
std::string CRecordDecoder::Name(std::span<const std::uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}
