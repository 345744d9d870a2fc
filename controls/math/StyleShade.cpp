/*
 * Computes the text buttons' face shades and maps a pixel row to its shade index.
 */
#include "controls/math/StyleShade.h"

#include <algorithm>

Rgb StyleShade::Colour(int k, bool hover, bool pressed) {
    k = std::clamp(k, 0, kShades - 1);
    // k 60 gives a 240, b 235 and c 243, so a plain face row is (235, 235, 243).
    const int a = 255 - k / 4;
    const int b = 255 - k / 3;
    const int c = 255 - k / 5;
    if (hover)
        return pressed ? Rgb{a, a, b} : Rgb{a, a, c};
    return pressed ? Rgb{b, b, a} : Rgb{b, b, c};
}

int StyleShade::IndexOfRow(int y, int top, int height) {
    if (height <= 0)
        return 0;
    // Row top + height gives exactly 63, and rows outside the face are clamped to 0 or 63.
    return std::clamp((y - top) * (kShades - 1) / height, 0, kShades - 1);
}
