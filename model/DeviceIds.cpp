/*
 * Gives each thread its own device ID, starting at 1, and its own search table, starting with
 * every ID from 1 to 250 listed.
 */
#include "model/DeviceIds.h"

constinit thread_local std::uint8_t g_CurrentDeviceId = 1;

constinit thread_local std::array<std::uint16_t, kDeviceIdCount> g_DeviceIdTable = [] {
    std::array<std::uint16_t, kDeviceIdCount> table{};
    for (int i = 0; i < kDeviceIdCount; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
    return table;
}();
