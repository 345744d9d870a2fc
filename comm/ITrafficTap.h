#pragma once

#include "comm/Trace/TraceTypes.h"

#include <cstdint>
#include <span>

// Sees what CCommand puts on and takes off the line. Set only while someone watches; the serial
// path pays one null check otherwise. Called on the user-interface thread.
class ITrafficTap {
public:
    virtual ~ITrafficTap() = default;
    // A frame written to the port (start byte to end byte, without the preamble).
    virtual void FrameSent(std::span<const std::uint8_t> frame) = 0;
    // A frame that checked, just before it is dispatched.
    virtual void FrameReceived(std::span<const std::uint8_t> frame) = 0;
    // A frame that checked but comes from another device than asked, the one the request
    // awaiting its answer was sent to; called instead of FrameReceived.
    virtual void FrameFromOtherDevice(std::span<const std::uint8_t> frame, std::uint8_t asked) {
        (void)asked;
        FrameReceived(frame);
    }
    // The bytes held of a frame that failed its checks.
    virtual void FrameDamaged(std::span<const std::uint8_t> bytes, FrameDamage damage) = 0;
    // Bytes skipped while looking for a frame, or left over after one in the same read.
    virtual void BytesDiscarded(std::span<const std::uint8_t> bytes) = 0;
};
