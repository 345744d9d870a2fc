#pragma once

#include <QSize>

class QPainter;

// Paints the faces of the bitmap buttons (text buttons, state squares, channel, routing, page
// and band-indicator buttons) into a rectangle of the requested size.
class CButtonArt {
public:
    // Natural size of a button bitmap; an empty size for a number that is not a button face.
    static QSize NaturalSize(int id);
    // Returns false for a number that is not a button face.
    static bool Paint(QPainter& p, int id, QSize size);

private:
    static void PaintChannel(QPainter& p, QSize size, bool selected, int output);
    static void PaintRoute(QPainter& p, QSize size, int input, bool lit);
    static void PaintStateSquare(QPainter& p, QSize size, int id);
    static void PaintPageTab(QPainter& p, QSize size, bool selected);
    static void PaintBandIndicator(QPainter& p, QSize size, bool peak);
};
