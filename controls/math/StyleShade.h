#pragma once

#include "controls/math/Rgb.h"

// The shaded face of the text buttons: 64 shades from light at the top to darker at the bottom,
// tinted by the hover and pressed states.
class StyleShade {
public:
    static constexpr int kShades = 64;

    static Rgb Colour(int k, bool hover, bool pressed);
    // Shade of pixel row y of a face from `top` with the given height (rows top..top + height,
    // both included, the last one taking shade 63).
    static int IndexOfRow(int y, int top, int height);
};
