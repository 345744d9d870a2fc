/*
 * Turns a level byte into the lamp's dark segments and gives each segment's lit rectangle.
 */
#include "controls/math/LampSegments.h"

#include <algorithm>

namespace {
constexpr int kWidthDivisor = 7;
constexpr int kGap = 2;
} // namespace

std::array<bool, LampSegments::kCount> LampSegments::DarkFromLevel(int level) {
    std::array<bool, kCount> dark{};
    for (int k = 0; k < kCount; ++k)
        dark[static_cast<std::size_t>(k)] = ((level >> (k + 1)) & 1) != 0;
    return dark;
}

LampSegments::Rect LampSegments::SegmentRect(int k, int clientWidth, int clientHeight) {
    const int segWidth = clientWidth / kWidthDivisor;
    // Width 70 gives segments 10 wide starting at 0, 12, 24 and so on, each drawn 8 wide from one
    // pixel in.
    const int left = k * (segWidth + kGap);
    return {left + 1, 1, std::max(segWidth - 2, 0), std::max(clientHeight - 1, 0)};
}
