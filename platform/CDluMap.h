#pragma once

#include <QRect>

// Dialog units of the main window's template to client pixels. The factors make the controls
// that keep their template places line up with those placed in pixels (the bottom strip's
// channel columns are 80 pixels apart and 45 units apart).
class CDluMap {
public:
    static constexpr int ToX(int dlu) { return (dlu * 16 + 4) / 9; }
    static constexpr int ToY(int dlu) { return (dlu * 651 + 173) / 346; }
    static constexpr QRect ToRect(int x, int y, int width, int height) {
        return QRect(ToX(x), ToY(y), ToX(width), ToY(height));
    }
};
