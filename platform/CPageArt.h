#pragma once

class QPainter;

// Paints a page background (by its bitmap number) at 1020 x 742 logical pixels: the parts
// every page shares (header, graph bezel, status column, channel strip) and the captions of
// the page's own controls, placed where the window puts those controls.
class CPageArt {
public:
    // Returns false for a number that is not a page.
    static bool Paint(QPainter& p, int pageId);

private:
    static void PaintBase(QPainter& p);
    static void PaintHeader(QPainter& p);
    static void PaintGraphBezel(QPainter& p);
    static void PaintStatusColumn(QPainter& p);
    static void PaintChannelStrip(QPainter& p);
    static void PaintPageDeck(QPainter& p);
};
