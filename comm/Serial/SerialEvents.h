#pragma once

#include <cstdint>

// Port events: the low 16 bits of a notification.
inline constexpr std::uint32_t EV_RXCHAR = 0x0001;  // data received
inline constexpr std::uint32_t EV_RXFLAG = 0x0002;  // event character received
inline constexpr std::uint32_t EV_TXEMPTY = 0x0004; // transmit queue empty
inline constexpr std::uint32_t EV_CTS = 0x0008;
inline constexpr std::uint32_t EV_DSR = 0x0010;
inline constexpr std::uint32_t EV_RLSD = 0x0020;
inline constexpr std::uint32_t EV_BREAK = 0x0040;
inline constexpr std::uint32_t EV_ERR = 0x0080; // line error, see the flags below
inline constexpr std::uint32_t EV_RING = 0x0100;
inline constexpr std::uint32_t EV_ALL = 0x01FF;

// Line error flags: the high 16 bits of a notification.
inline constexpr std::uint32_t CE_RXOVER = 0x0001;
inline constexpr std::uint32_t CE_OVERRUN = 0x0002;
inline constexpr std::uint32_t CE_RXPARITY = 0x0004;
inline constexpr std::uint32_t CE_FRAME = 0x0008;
inline constexpr std::uint32_t CE_BREAK = 0x0010;
inline constexpr std::uint32_t CE_IOE = 0x0400; // the device went away (hang-up, adapter pulled)

// Where the error flags sit in a notification's first parameter.
inline constexpr unsigned kSerialErrorShift = 16;
