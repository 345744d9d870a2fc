#pragma once

// How far the spin's auto-repeat steps the longer its button is held: one position per repeat
// for the first two seconds, then a step that grows with the range but stays a few positions
// on a short one. A 2555-position delay is still crossed in seconds (5, then 20 per repeat),
// while the 241-entry frequency table moves 2, then 3 per repeat and stays steerable.
class SpinAcceleration {
public:
    static constexpr int kInitialDelayMs = 400;
    static constexpr int kRepeatMs = 50;
    static constexpr int kFastAfterMs = 2000;
    static constexpr int kFasterAfterMs = 5000;
    // span: the number of positions from one end of the range to the other.
    static int StepAfter(int heldMs, int span);
};
