/*
 * Converts Rgb values and 0x00BBGGRR colour numbers to toolkit colours.
 */
#pragma once

#include "controls/math/Rgb.h"
#include "model/ColorRef.h"

#include <QColor>

inline QColor ToQColor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

inline QColor FromColorRef(ColorRef c) {
    return ToQColor(RgbFromColorRef(c));
}
