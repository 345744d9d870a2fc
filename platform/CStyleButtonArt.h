#pragma once

#include "platform/ISkinSource.h"

class QPainter;

// The shaded faces of the text buttons: a vertical ramp of 64 shades, the rounded outline and,
// while hovered, the warm frame.
class CStyleButtonArt {
public:
    static void Paint(QPainter& p, ISkinSource::StyleState state, QSize size);
    // Shade k (0..63) of the ramp for the given hover and pressed state.
    static QColor Shade(int k, bool hover, bool pressed);
};
