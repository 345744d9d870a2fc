#pragma once

#include "comm/Trace/TraceTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The one-line form of a frame that the console's capture and the simulator's log share, so that
// the two files can be laid side by side and compared line by line (time stamps aside):
//   12:00:01.250 pc>dsp frame 'W' dev=1 slot=1 ch=1 item=1 len=6 meter request | A5 57 ... AA
//   12:00:01.270 dsp>pc damaged 's' dev=5 slot=0 ch=0 item=0 len=1 bad checksum | A5 73 ... AA
//   12:00:01.300 dsp>pc discarded 3 bytes | 12 34 56
// The time stamp is local time with milliseconds and always 12 characters wide.
class CTraceLine {
public:
    static constexpr std::size_t kTimeChars = 12;

    // Appends the line without time stamp and without a line end. For a damaged frame, damage
    // gives the reason; count is the number of bytes when more went by than bytes holds.
    static void AppendBody(std::string& out, TraceDirection direction, TraceKind kind,
                           std::span<const std::uint8_t> bytes, FrameDamage damage = FrameDamage::None,
                           std::size_t count = 0);
    // "HH:MM:SS.mmm" of microseconds since the epoch, in local time.
    static void AppendTime(std::string& out, std::int64_t microsSinceEpoch);
    static std::int64_t NowMicros();
    static std::string_view DirectionText(TraceDirection direction);
    static std::string_view KindText(TraceKind kind);
};
