/*
 * Paints a whole page background at logical size. Paint rejects numbers that are not pages, then
 * draws the shared layers in order, starting with the base gradient so the later layers lie over
 * it. Next come the header, graph bezel, status column, deck rule and channel strip. Finally the
 * deck is handed to the input, output or EQ caption painter. The fixed rectangles below must match
 * where the window puts the graph, the status controls and the channel strip.
 */
#include "platform/CPageArt.h"

#include "platform/CArtKit.h"
#include "platform/CEqPageArt.h"
#include "platform/CInputPageArt.h"
#include "platform/COutputPageArt.h"
#include "platform/SkinBitmaps.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Places shared with the window's layout.
constexpr QRect kGraph(21, 54, 860, 382);
// The status column runs beside the graph, with the same top and height.
constexpr QRect kStatusColumn(900, 54, 116, 382);
constexpr int kStripTop = 646;
constexpr int kStripBottom = 714;
// Six channels of 80 pixels starting at x 30: the strip spans x 24..515, with dividers at 109.5,
// 189.5, 269.5, 349.5 and 429.5.
constexpr int kChannelLeft = 30;
constexpr int kChannelWidth = 80;
constexpr int kVisibleChannels = 6; // inputs A, B and outputs 1 to 4

} // namespace

bool CPageArt::Paint(QPainter& p, int pageId) {
    // This check comes first, so an unknown number leaves the painter untouched.
    if (pageId != skin::kInputPage && pageId != skin::kOutputPage && pageId != skin::kEqPage)
        return false;
    PaintBase(p);
    PaintHeader(p);
    PaintGraphBezel(p);
    PaintStatusColumn(p);
    PaintPageDeck(p);
    PaintChannelStrip(p);
    if (pageId == skin::kInputPage)
        CInputPageArt::Paint(p);
    else if (pageId == skin::kOutputPage)
        COutputPageArt::Paint(p);
    else
        CEqPageArt::Paint(p);
    return true;
}

void CPageArt::PaintBase(QPainter& p) {
    const QRect all(0, 0, skin::kPageWidth, skin::kPageHeight);
    // Three stops run down the page: a fixed top colour, Base at 60 %, and BaseLow at the bottom.
    QLinearGradient g(0, 0, 0, all.height());
    g.setColorAt(0.0, QColor(0x1c, 0x1f, 0x24));
    g.setColorAt(0.6, CArtKit::Base());
    g.setColorAt(1.0, CArtKit::BaseLow());
    p.fillRect(all, g);
}

void CPageArt::PaintHeader(QPainter& p) {
    CArtKit::DrawCaption(p, QRect(25, 4, 320, 14), QStringLiteral("CURVE STAGES"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint());
    CArtKit::DrawCaption(p, QRect(715, 4, 166, 14), QStringLiteral("OUTPUT CURVES"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint());

    // Name plate between the two button rows.
    const QRect plate(372, 16, 316, 32);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(CArtKit::EdgeDark(), 1));
    p.setBrush(CArtKit::BaseLow());
    // Insetting by half a pixel puts the 1-pixel antialiased outline on whole pixel rows instead
    // of blurring it across two.
    p.drawRoundedRect(QRectF(plate).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QFont f = CArtKit::Font(12, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(f);
    p.setPen(CArtKit::Text());
    // The title box is the plate less 2 at the top and 10 at the bottom (y 18..37); the subtitle
    // box starts 18 pixels down (y 34..47).
    p.drawText(plate.adjusted(0, 2, 0, -10), Qt::AlignCenter,
               QStringLiteral("DIGITAL SPEAKER PROCESSOR"));
    QFont small = CArtKit::Font(8, false);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(small);
    p.setPen(CArtKit::TextDim());
    p.drawText(plate.adjusted(0, 18, 0, 0), Qt::AlignCenter,
               QStringLiteral("4 IN  \u00B7  8 OUT  \u00B7  CONTROL CONSOLE"));
    p.setPen(QPen(CArtKit::Accent(), 2));
    // A short accent bar along the plate's top edge, at x 384..420.
    p.drawLine(QPointF(plate.left() + 12, plate.top() + 1.5),
               QPointF(plate.left() + 48, plate.top() + 1.5));
    p.restore();
}

void CPageArt::PaintGraphBezel(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // A rounded outer frame sits 4.5 pixels outside the graph, then a black rectangle 1.5 pixels
    // outside it fills the graph area.
    const QRectF outer = QRectF(kGraph).adjusted(-4.5, -4.5, 4.5, 4.5);
    p.setPen(QPen(CArtKit::Edge(), 1));
    p.setBrush(CArtKit::EdgeDark());
    p.drawRoundedRect(outer, 5, 5);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(kGraph).adjusted(-1.5, -1.5, 1.5, 1.5));
    p.restore();
}

void CPageArt::PaintStatusColumn(QPainter& p) {
    CArtKit::DrawSection(p, kStatusColumn, QString());
    p.save();
    p.setPen(QPen(CArtKit::Accent(), 2));
    p.drawLine(QPointF(kStatusColumn.left() + 10, kStatusColumn.top() + 6),
               QPointF(kStatusColumn.left() + 40, kStatusColumn.top() + 6));
    p.restore();
    CArtKit::DrawCaption(
        p, QRect(kStatusColumn.left(), kStatusColumn.top() + 10, kStatusColumn.width() - 10, 14),
        QStringLiteral("STATUS"), 9, Qt::AlignRight | Qt::AlignVCenter, CArtKit::TextFaint());
    // Separators between the device block, the commands and the program block.
    p.save();
    p.setPen(QPen(CArtKit::Edge(), 1));
    // Rules at y 134 and 311, offset by half a pixel so each 1-pixel line covers exactly one row.
    for (const int y : {134, 311})
        p.drawLine(QPointF(kStatusColumn.left() + 10, y + 0.5),
                   QPointF(kStatusColumn.right() - 9, y + 0.5));
    p.restore();
    CArtKit::DrawCaption(p, QRect(kStatusColumn.left(), 410, kStatusColumn.width(), 18),
                         QStringLiteral("DSP 1.0.7"), 9, Qt::AlignCenter, CArtKit::TextFaint());
}

void CPageArt::PaintPageDeck(QPainter& p) {
    // The band where each page puts its own controls.
    p.save();
    p.setPen(QPen(CArtKit::EdgeDark(), 1));
    // A dark line with a faint light line one row below it forms a groove across the page at rows
    // 451..452.
    p.drawLine(QPointF(8, 451.5), QPointF(skin::kPageWidth - 8, 451.5));
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(8, 452.5), QPointF(skin::kPageWidth - 8, 452.5));
    p.restore();
}

void CPageArt::PaintChannelStrip(QPainter& p) {
    // The strip is widened by 6 on each side of the channels: x 24, width 492, rows 646..713.
    const QRect strip(kChannelLeft - 6, kStripTop, kVisibleChannels * kChannelWidth + 12,
                      kStripBottom - kStripTop);
    CArtKit::DrawSection(p, strip, QString());
    p.save();
    for (int k = 1; k < kVisibleChannels; ++k) {
        // k == 2 is the boundary after inputs A and B, so that divider is 2 pixels wide in a
        // darkened accent.
        const qreal x = kChannelLeft + k * kChannelWidth - 0.5;
        // Inputs and outputs are set apart by a stronger rule.
        p.setPen(QPen(k == 2 ? CArtKit::Accent().darker(160) : CArtKit::Edge(), k == 2 ? 2 : 1));
        p.drawLine(QPointF(x, strip.top() + 5), QPointF(x, strip.bottom() - 5));
    }
    p.restore();

    // Legend for the small controls of the strip.
    const QRect legend(strip.right() + 14, kStripTop, 440, kStripBottom - kStripTop);
    // The legend begins 14 pixels right of the strip: right() is 515, so it starts at x 529 and is
    // 440 wide.
    CArtKit::DrawSection(p, legend, QStringLiteral("CHANNELS"));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const int y = legend.top() + 30;
    int x = legend.left() + 14;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3f, 0xb8, 0x5e));
    p.drawRoundedRect(QRectF(x, y + 2, 10, 10), 2, 2);
    CArtKit::DrawCaption(p, QRect(x + 16, y, 110, 14), QStringLiteral("ON / MUTED"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextDim(), false);
    // Each legend item moves x on by a fixed amount: 112 after the on/muted swatch and 100 after
    // the level bar.
    x += 112;
    // Four 4-wide segments 6 pixels apart: two green, one yellow and one red.
    const QColor seg[] = {QColor(0, 255, 0), QColor(0, 255, 0), QColor(255, 255, 0),
                          QColor(255, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(seg[i]);
        p.drawRect(QRectF(x + i * 6, y + 2, 4, 10));
    }
    CArtKit::DrawCaption(p, QRect(x + 30, y, 80, 14), QStringLiteral("LEVEL"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextDim(), false);
    x += 100;
    CArtKit::DrawCaption(p, QRect(x, y, 26, 14), QStringLiteral("A B"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::Accent(), true);
    CArtKit::DrawCaption(p, QRect(x + 28, y, 160, 14), QStringLiteral("INPUTS ROUTED TO OUTPUT"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextDim(), false);
    p.restore();
}
