#pragma once

#include <QImage>

// The fader's bitmaps at their natural pixel sizes: track row (12 x 1), caps (12 x 25) and the
// thumb (12 x 13). They are pixel art rather than painted shapes because the fader stretches
// single rows and recolours the thumb's key pixels by exact value.
class CFaderArt {
public:
    // A null image for a number that is not a fader part.
    static QImage Image(int id);

private:
    static QImage Track();
    static QImage Cap(bool top);
    static QImage Thumb();
};
