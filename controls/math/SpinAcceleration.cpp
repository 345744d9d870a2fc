#include "controls/math/SpinAcceleration.h"

#include <algorithm>

int SpinAcceleration::StepAfter(int heldMs, int span) {
    // Past each threshold a repeat may move at most 1/120, then 1/80 of the range.
    constexpr int kFastShare = 120;
    constexpr int kFasterShare = 80;
    constexpr int kFastMax = 5;
    constexpr int kFasterMax = 20;
    if (heldMs >= kFasterAfterMs)
        return std::clamp(span / kFasterShare, 1, kFasterMax);
    if (heldMs >= kFastAfterMs)
        return std::clamp(span / kFastShare, 1, kFastMax);
    return 1;
}
