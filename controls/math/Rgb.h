#pragma once

#include <cstdint>

// A colour as the controls compute it, before any toolkit sees it.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Callers pass colours as 0x00BBGGRR numbers (255 is red).
constexpr Rgb RgbFromColorRef(std::uint32_t c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}
