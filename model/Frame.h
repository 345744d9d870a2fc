#pragma once

#include <cstdint>
#include <vector>

// One complete outgoing message (start byte to end byte). Builders return it by value and the
// command queue takes it over, so a frame has exactly one owner at any time.
using Frame = std::vector<std::uint8_t>;
