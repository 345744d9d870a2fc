#include "controls/math/SpinAcceleration.h"

int SpinAcceleration::StepAfter(int heldMs) {
    constexpr int kFastAfterMs = 2000;
    constexpr int kFasterAfterMs = 5000;
    if (heldMs >= kFasterAfterMs)
        return 20;
    if (heldMs >= kFastAfterMs)
        return 5;
    return 1;
}
