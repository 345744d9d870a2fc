#pragma once

#include <QRect>

// Dialog units of the main window's template to client pixels: the base units of its 9-point
// Arial at 96 dpi (7 × 15 pixels per 4 × 8 units), rounded to the nearest pixel.
class CDluMap {
public:
    static constexpr int ToX(int dlu) { return (dlu * 7 + 2) / 4; }
    static constexpr int ToY(int dlu) { return (dlu * 15 + 4) / 8; }
    static constexpr QRect ToRect(int x, int y, int width, int height) {
        return QRect(ToX(x), ToY(y), ToX(width), ToY(height));
    }
};
