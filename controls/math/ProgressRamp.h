#pragma once

#include "controls/math/Rgb.h"

#include <optional>
#include <vector>

// The gradient progress bar's fill: bands of colour from the start to the end colour along the
// bar, drawn up to the band that reaches the position; the rest shows the background.
class ProgressRamp {
public:
    struct Band {
        int from = 0; // first pixel along the bar
        int to = 0;   // one past the last pixel
        Rgb colour;
    };

    // Pixels along the bar (of `extent`) that the position fills; nothing when the bar shows
    // empty (position at or below the lower end, or above the upper end).
    static std::optional<int> Limit(int pos, int lower, int upper, int extent);

    // The bands drawn for a fill limit; `backgroundFrom` is where the background starts
    // (`extent` when the ramp fills the bar).
    struct Fill {
        std::vector<Band> bands;
        int backgroundFrom = 0;
    };
    static Fill Bands(Rgb start, Rgb end, int extent, int limit);
};
