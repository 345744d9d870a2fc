#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The drawing vocabulary shared by all painted artwork, so pages, buttons and fader parts use
// one palette and one type scale.
class CArtKit {
public:
    // Palette: a dark, low-glare console with one warm accent for lit states.
    static QColor Base() { return QColor(0x17, 0x19, 0x1d); }
    static QColor BaseLow() { return QColor(0x10, 0x12, 0x15); }
    static QColor Panel() { return QColor(0x22, 0x25, 0x2b); }
    static QColor PanelHigh() { return QColor(0x2b, 0x2f, 0x37); }
    static QColor Edge() { return QColor(0x38, 0x3d, 0x47); }
    static QColor EdgeDark() { return QColor(0x0a, 0x0b, 0x0d); }
    static QColor Text() { return QColor(0xdc, 0xe1, 0xe8); }
    static QColor TextDim() { return QColor(0x8c, 0x95, 0xa4); }
    static QColor TextFaint() { return QColor(0x5c, 0x64, 0x70); }
    static QColor Accent() { return QColor(0xf0, 0xa8, 0x30); }
    static QColor Signal() { return QColor(0x4c, 0xc2, 0x6a); }
    static QColor Alarm() { return QColor(0xe2, 0x44, 0x3c); }

    // Curve colour of output n (0..7): the same colour the graph draws the output's curve in.
    static QColor OutputColour(int n);

    static QFont Font(int pixelSize, bool bold, bool condensed = false);

    // A recessed group panel with its title in the top-left corner.
    static void DrawSection(QPainter& p, const QRect& r, const QString& title);
    // A plain caption; the rectangle is the caption's box.
    static void DrawCaption(QPainter& p, const QRect& r, const QString& text, int pixelSize,
                            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                            const QColor& colour = TextDim(), bool bold = true);
    // A raised face with a soft top light, used for every button face.
    static void DrawRaisedFace(QPainter& p, const QRectF& r, const QColor& top,
                               const QColor& bottom, const QColor& edge, qreal radius);
};
