#pragma once

// How far the spin's auto-repeat steps the longer its button is held: one position at first,
// five after two seconds, twenty after five, so a 2555-position delay is crossed in seconds.
class SpinAcceleration {
public:
    static constexpr int kInitialDelayMs = 400;
    static constexpr int kRepeatMs = 50;
    static int StepAfter(int heldMs);
};
