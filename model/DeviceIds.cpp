#include "model/DeviceIds.h"

std::uint8_t g_CurrentDeviceId = 1;

std::array<std::uint16_t, kDeviceIdCount> g_DeviceIdTable = [] {
    std::array<std::uint16_t, kDeviceIdCount> table{};
    for (int i = 0; i < kDeviceIdCount; ++i)
        table[i] = static_cast<std::uint16_t>(i + 1);
    return table;
}();
