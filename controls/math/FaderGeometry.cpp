/*
 * Maps fader positions to thumb tops and back, passing both through the thumb-top clamp and
 * rounding half up.
 */
#include "controls/math/FaderGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds one half and truncates toward zero; huge values saturate instead of overflowing.
int RoundHalfUp(double v) {
    constexpr double kLimit = 1e9;
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v + 0.5, -kLimit, kLimit));
}

} // namespace

int FaderGeometry::ClampThumbTop(int top) const {
    const int h = thumbHeight;
    // Client 200 and thumb 25: top 160 ends at 185, which is past 175, so it becomes 150. The
    // lower bound is applied last, so it wins on a client too short for both.
    if (top + h > clientHeight - h)
        top = clientHeight - 2 * h;
    if (top < h)
        top = h;
    return top;
}

int FaderGeometry::PositionToThumbTop(int pos, int range) const {
    if (range == 0)
        return ClampThumbTop(thumbHeight);
    const double travel = Travel();
    // Client 200, thumb 25, range 100: travel is 125, so pos 40 gives 50 + 25 = 75.
    return ClampThumbTop(RoundHalfUp(pos * (travel / range)) + thumbHeight);
}

int FaderGeometry::ThumbTopToPosition(int top, int range) const {
    const double travel = Travel();
    // With no travel left, every top maps to position 0.
    if (travel <= 0)
        return 0;
    const int clamped = ClampThumbTop(top);
    const int pos = RoundHalfUp((clamped - thumbHeight) * (range / travel));
    return std::clamp(pos, 0, std::max(range, 0));
}
