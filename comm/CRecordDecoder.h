#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CAudio_Data;
class CAudio_InData;
class CAudio_OutData;
class CFilter;

// Turns received channel records and text fields into model values, keeping every value
// within the range the rest of the console relies on.
class CRecordDecoder {
public:
    static constexpr std::size_t kInputRecordSize = 50;
    static constexpr std::size_t kOutputRecordSize = 62;
    static constexpr std::size_t kBandSize = 6;
    static constexpr std::size_t kNameSize = 8;

    // Whether a record with this header may be stored: item 0, channel 0..11, and the record
    // size that belongs to the channel.
    static bool IsAcceptable(std::uint8_t channel, std::uint8_t item, std::size_t length);
    // Stores an acceptable record into the program's channel.
    static void Store(CAudio_Data& program, std::uint8_t channel,
                      std::span<const std::uint8_t> record);
    // Bytes outside 0x20..0x7F become spaces; at most maxChars are kept; trimmed both sides.
    static std::string CleanText(std::span<const std::uint8_t> bytes, std::size_t maxChars);

private:
    static void StoreInput(CAudio_InData& input, std::span<const std::uint8_t> record);
    static void StoreOutput(CAudio_OutData& output, std::span<const std::uint8_t> record);
    static void StoreBand(CFilter& band, std::span<const std::uint8_t> bytes);
    static std::string Name(std::span<const std::uint8_t> bytes);
};
