#pragma once

#include <cstdint>

// Curve colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;
