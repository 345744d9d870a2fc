#pragma once

#include <cstddef>

// The longest program name a slot holds, in bytes.
inline constexpr std::size_t kMaxProgramName = 12;
