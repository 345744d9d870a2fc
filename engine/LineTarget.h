#pragma once

#include "comm/CPaceClock.h"

#include <string>

// Where a transfer goes: a port, the device ID on it, whether sends are read back, the pacing.
struct LineTarget {
    std::string port;
    int id = 1;
    bool verify = true; // read back what write, store, restore and set-id sent
    LinePacing pacing = LinePacing::Standard;
};
