#pragma once

// Thumb placement of the vertical fader. Position 0 is at the top; the thumb's top stays
// within thumbHeight .. clientHeight - 2 * thumbHeight (the caps are as tall as the thumb).
struct FaderGeometry {
    int clientHeight = 0;
    int thumbHeight = 0;

    // Pixels the thumb's top can travel.
    int Travel() const { return clientHeight - 3 * thumbHeight; }
    int ClampThumbTop(int top) const;
    // A range of 0 keeps the thumb at the top of its travel.
    int PositionToThumbTop(int pos, int range) const;
    // The position of a thumb top (clamped first), limited to 0..range.
    int ThumbTopToPosition(int top, int range) const;
};
