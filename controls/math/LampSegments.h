#pragma once

#include <array>

// The six-segment level lamp: segment k is dark while bit k + 1 of the level byte is set (bits
// 0 and 7 carry nothing). Segments 0..3 light green, 4 yellow, 5 red.
class LampSegments {
public:
    static constexpr int kCount = 6;

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    static std::array<bool, kCount> DarkFromLevel(int level);
    // The lit area of segment k in a client of the given size: segments are width / 7 wide,
    // two pixels apart, inset one pixel at the left, top and right.
    static Rect SegmentRect(int k, int clientWidth, int clientHeight);
};
