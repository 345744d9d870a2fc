#pragma once

#include "sim/SimFrame.h"

#include <cstdint>
#include <vector>

// A request as the console puts it on the line: the preamble, then the frame.
inline std::vector<std::uint8_t> Wire(const dspsim::SimFrame& f) {
    std::vector<std::uint8_t> b = {0xFF, 0xFF, 0xFF};
    const auto e = f.Encode();
    b.insert(b.end(), e.begin(), e.end());
    return b;
}
