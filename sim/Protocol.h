#pragma once

#include <cstddef>
#include <cstdint>

// Bytes, codes and record layouts of the serial line, as the processor sees them.
namespace dspsim::proto {

inline constexpr std::uint8_t kFrameStart = 0xA5;
inline constexpr std::uint8_t kFrameEnd = 0xAA;
// Sent ahead of every frame; a frame only counts when a 0xFF comes right before its start byte.
inline constexpr std::uint8_t kPreamble = 0xFF;
// Start byte, code, device, slot, channel, item, length.
inline constexpr std::size_t kHeaderLength = 7;
// Header plus checksum and end byte.
inline constexpr std::size_t kFrameOverhead = 9;
// The console reassembles into a 100-byte buffer; nothing longer is ever a real frame.
inline constexpr std::size_t kMaxPayload = 91;

inline constexpr std::uint8_t kCodeRecord = 'S'; // live record or program name, to the PC
inline constexpr std::uint8_t kCodeAccepted = 'T';
inline constexpr std::uint8_t kCodeRefused = 'U';
inline constexpr std::uint8_t kCodeMeters = 'W';
inline constexpr std::uint8_t kCodeReadLive = 'Q';
inline constexpr std::uint8_t kCodeEdit = 'R';
inline constexpr std::uint8_t kCodeStore = 'X';
inline constexpr std::uint8_t kCodeStored = 'w'; // stored-program read and its answer
inline constexpr std::uint8_t kCodeSearch = 's';
inline constexpr std::uint8_t kCodeChangeId = 't';
inline constexpr std::uint8_t kCodeInterfaceNames = 'u';

inline constexpr std::uint8_t kNameChannel = 0x55; // channel byte that selects the program name
inline constexpr std::uint8_t kMinDeviceId = 1;
inline constexpr std::uint8_t kMaxDeviceId = 250;

inline constexpr std::size_t kInputCount = 4;
inline constexpr std::size_t kOutputCount = 8;
inline constexpr std::size_t kChannelCount = kInputCount + kOutputCount;
inline constexpr std::size_t kStoredPrograms = 30; // slots 1..30; slot 0 is the live program
inline constexpr std::size_t kBandCount = 6;

inline constexpr std::size_t kProgramNameLength = 12;
inline constexpr std::size_t kChannelNameLength = 8;
inline constexpr std::size_t kInterfaceNameLength = 25;
inline constexpr std::size_t kInterfaceNameCount = 2;
inline constexpr std::size_t kBlockLength = 6; // payload of every 'R' block except names

inline constexpr std::size_t kInputRecordLength = 50;
inline constexpr std::size_t kOutputRecordLength = 62;

// Offsets inside an input record.
inline constexpr std::size_t kInOn = 8;
inline constexpr std::size_t kInMode = 9;
inline constexpr std::size_t kInPolarity = 10;
inline constexpr std::size_t kInSpare = 11;
inline constexpr std::size_t kInDelay = 12;
inline constexpr std::size_t kInBands = 14;

// Offsets inside an output record.
inline constexpr std::size_t kOutOn = 8;
inline constexpr std::size_t kOutGain = 9;
inline constexpr std::size_t kOutPolarity = 10;
inline constexpr std::size_t kOutRoute = 11;
inline constexpr std::size_t kOutDelay = 12;
inline constexpr std::size_t kOutLimiter = 14;
inline constexpr std::size_t kOutLimiterLength = 3;
inline constexpr std::size_t kOutReserved = 17;
inline constexpr std::size_t kOutReservedLength = 3;
inline constexpr std::size_t kOutCrossover = 20;
inline constexpr std::size_t kOutBands = 26;

// Block numbers of the live edits.
inline constexpr std::uint8_t kInBlockSettings = 1; // also the input's name
inline constexpr std::uint8_t kInBlockFirstBand = 2;
inline constexpr std::uint8_t kOutBlockName = 0;
inline constexpr std::uint8_t kOutBlockSettings = 1;
inline constexpr std::uint8_t kOutBlockLimiter = 2;
inline constexpr std::uint8_t kOutBlockCrossover = 3;
inline constexpr std::uint8_t kOutBlockFirstBand = 4;

// Defaults of a new program, in wire codes.
inline constexpr std::uint16_t kFlatGainCode = 200;   // 0.0 dB, also sent for a bypassed band
inline constexpr std::uint8_t kDefaultQCode = 5;      // Q 0.3
inline constexpr std::uint8_t kLowestFreqCode = 0;    // 19.7 Hz, the high-pass's off position
inline constexpr std::uint8_t kHighestFreqCode = 240; // 20000 Hz, the low-pass's off position
inline constexpr std::uint8_t kUnityOutputGain = 120; // 0.0 dB
inline constexpr std::uint8_t kDefaultRoute = 1;      // input A only
inline constexpr std::uint8_t kDefaultLimThreshold = 80;
inline constexpr std::uint8_t kDefaultLimAttack = 3;

inline constexpr std::size_t kMeterCount = kChannelCount;

} // namespace dspsim::proto
