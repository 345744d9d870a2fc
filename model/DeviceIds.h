#pragma once

#include <array>
#include <cstdint>

inline constexpr int kDeviceIdCount = 250; // IDs 1..250 on one line
inline constexpr int kMinDeviceId = 1;
inline constexpr int kMaxDeviceId = kDeviceIdCount;

// Each thread that drives a line has its own: the console's several-unit send speaks to other
// units from a thread of its own while the window keeps its device and its search results.

// Device ID every outgoing frame carries (0 after a search that found nothing).
extern constinit thread_local std::uint8_t g_CurrentDeviceId;
// IDs found by the last search: the entry for ID k (1..250) is at index k - 1 and holds k when
// that processor answered, 0 otherwise. All IDs are listed until the first search.
extern constinit thread_local std::array<std::uint16_t, kDeviceIdCount> g_DeviceIdTable;
