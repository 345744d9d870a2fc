#pragma once

#include <QPixmap>
#include <QSize>

// Where skinned controls get their artwork: every bitmap by its resource number, painted for
// the device pixel ratio of the screen it is shown on.
class ISkinSource {
public:
    // Faces of a text button with a shaded face (no bitmap number of its own).
    enum StyleState { StyleNormal, StyleHover, StylePressed, StyleHoverPressed, StyleDisabled };

    virtual ~ISkinSource() = default;

    // Bitmap `id` at its natural size; a null pixmap for a number the console does not have.
    virtual QPixmap Bitmap(int id, qreal dpr) const = 0;
    // Bitmap `id` painted for a control of `size` logical pixels (buttons fill their whole
    // face with it); a null pixmap for an unknown number.
    virtual QPixmap Face(int id, QSize size, qreal dpr) const = 0;
    // The shaded face of a text button in the given state.
    virtual QPixmap StyleFace(StyleState state, QSize size, qreal dpr) const = 0;
};
