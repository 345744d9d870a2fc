/*
 * Paints each button face, chosen by its numeric ID, at whatever size the caller asks for,
 * building every face on CArtKit::DrawRaisedFace plus a mark of its kind. NaturalSize is the gate:
 * Paint refuses any ID for which it returns an empty size, then hands the work to private
 * painters. Output and routing IDs are decoded here into a channel or input number and a selected
 * or lit flag. NaturalSize and Paint test the same ID ranges, so they must change together.
 */
#include "platform/CButtonArt.h"

#include "platform/CArtKit.h"
#include "platform/SkinBitmaps.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

// Input colours of the routing faces: A, B, C, D (the inputs' curve colours, softened).
QColor InputColour(int input) {
    static const std::array<QColor, 4> kColours{QColor(0xe8, 0x4a, 0x3c), QColor(0x46, 0xc8, 0x5c),
                                                QColor(0x3c, 0xd0, 0xdc), QColor(0xe8, 0xcc, 0x3a)};
    // The input number is taken modulo 4, so inputs 0 to 3 map to A to D.
    return kColours[static_cast<std::size_t>(input) % kColours.size()];
}

} // namespace

QSize CButtonArt::NaturalSize(int id) {
    using namespace skin;
    if (id == kTextButton)
        return {136, 20};
    if (id == kStateOn || id == kStateOff || id == kRouteLitA || id == kRouteLitB ||
        id == kRouteUnlit)
        return {20, 16};
    if (id == kPageSelected || id == kPageNormal)
        return {22, 96};
    if (id == kChannelSpare || id == kInputNormal || id == kInputSelected ||
        (id >= kOutputNormalFirst && id <= kOutputSelectedLast))
        return {80, 20};
    // ID 220 lies inside the routing range but is excluded, so it gets an empty size and Paint
    // rejects it.
    if (id >= kRouteA && id <= kRouteDLit && id != 220)
        return {14, 15};
    if (id == kBandShelf || id == kBandPeak)
        return {37, 18};
    // Any other ID gets an empty size, which marks it as not a button face.
    return {};
}

bool CButtonArt::Paint(QPainter& p, int id, QSize size) {
    using namespace skin;
    // The natural size only decides whether the ID is a face. The face is painted at the requested
    // size, which must not be empty.
    if (NaturalSize(id).isEmpty() || size.isEmpty())
        return false;
    const QRectF r(QPointF(0, 0), QSizeF(size));
    if (id == kTextButton) {
        // Dark enough for the red caption of a selected button to stay readable.
        CArtKit::DrawRaisedFace(p, r, QColor(0x34, 0x39, 0x41), QColor(0x22, 0x26, 0x2b),
                                QColor(0x4a, 0x50, 0x5a), 3);
    } else if (id == kStateOn || id == kStateOff || id == kRouteLitA || id == kRouteLitB ||
               id == kRouteUnlit) {
        PaintStateSquare(p, size, id);
    } else if (id == kPageSelected || id == kPageNormal) {
        PaintPageTab(p, size, id == kPageSelected);
    } else if (id == kChannelSpare) {
        PaintChannel(p, size, false, -1);
    } else if (id == kInputNormal || id == kInputSelected) {
        PaintChannel(p, size, id == kInputSelected, -1);
    } else if (id >= kOutputNormalFirst && id <= kOutputSelectedLast) {
        const int n = (id - kOutputNormalFirst) / 2;
        // Output faces come in normal/selected pairs. Example: kOutputNormalFirst + 5 gives output
        // 2, selected, because the offset 5 is odd.
        PaintChannel(p, size, (id - kOutputNormalFirst) % 2 == 1, n);
    } else if (id == kBandShelf || id == kBandPeak) {
        PaintBandIndicator(p, size, id == kBandPeak);
    } else {
        // Routing faces: 214/215 A, 216/217 B, 218/219 C, 221/222 D.
        const int input = id >= kRouteD ? 3 : (id - kRouteA) / 2;
        // Inputs A to C sit in consecutive pairs from kRouteA, with odd offsets lit, while D is
        // decided by its own IDs. Example: kRouteA + 3 gives input 1, lit.
        const bool lit = id >= kRouteD ? id == kRouteDLit : (id - kRouteA) % 2 == 1;
        PaintRoute(p, size, input, lit);
    }
    return true;
}

void CButtonArt::PaintChannel(QPainter& p, QSize size, bool selected, int output) {
    const QRectF r(QPointF(0, 0), QSizeF(size));
    // A negative output number, used for input and spare channels, takes a neutral blue-grey
    // instead of an output colour.
    const QColor accent = output >= 0 ? CArtKit::OutputColour(output) : QColor(0x8a, 0xa4, 0xc8);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (selected) {
        // Pressed in: a dark well with the channel colour glowing along its bottom edge.
        CArtKit::DrawRaisedFace(p, r, QColor(0x0e, 0x10, 0x13), QColor(0x17, 0x1a, 0x1f),
                                CArtKit::Accent(), 3);
        // The glow runs from fully transparent 6 pixels above the bottom to alpha 200 at the
        // bottom edge, so the colour fades upward into the well.
        QLinearGradient glow(0, r.bottom() - 6, 0, r.bottom());
        QColor c = accent;
        c.setAlpha(0);
        glow.setColorAt(0.0, c);
        c.setAlpha(200);
        glow.setColorAt(1.0, c);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // The strip spans from 7 to 1.5 pixels above the bottom and is inset 2 pixels at each
        // side.
        p.drawRoundedRect(r.adjusted(2, r.height() - 7, -2, -1.5), 2, 2);
    } else {
        CArtKit::DrawRaisedFace(p, r, QColor(0x44, 0x4a, 0x54), QColor(0x2e, 0x33, 0x3a),
                                CArtKit::EdgeDark(), 3);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // Unselected faces show the colour as a 2-pixel bar 4 pixels above the bottom. On an 80 ×
        // 20 face it runs from x 4 to x 76 at y 16.
        p.drawRoundedRect(QRectF(4, r.height() - 4, r.width() - 8, 2), 1, 1);
    }
    p.restore();
}

void CButtonArt::PaintRoute(QPainter& p, QSize size, int input, bool lit) {
    const QRectF r(QPointF(0, 0), QSizeF(size));
    const QColor c = InputColour(input);
    if (lit)
        CArtKit::DrawRaisedFace(p, r, c.lighter(115), c.darker(125), CArtKit::EdgeDark(), 2);
    else
        CArtKit::DrawRaisedFace(p, r, QColor(0x2c, 0x31, 0x38), QColor(0x1f, 0x23, 0x28),
                                CArtKit::EdgeDark(), 2);
    p.save();
    // The letter scales with the face height but never goes below 7 pixels; a 15-pixel face gives
    // a 10-pixel letter.
    QFont f = CArtKit::Font(std::max(7, size.height() - 5), true);
    p.setFont(f);
    // Lit faces use near-black text on the input colour. Unlit faces show the letter in a slightly
    // darkened input colour on the dark face.
    p.setPen(lit ? QColor(0x10, 0x10, 0x10) : c.darker(110));
    // Inputs 0 to 3 give the letters A to D.
    p.drawText(r, Qt::AlignCenter, QString(QChar('A' + input)));
    p.restore();
}

void CButtonArt::PaintStateSquare(QPainter& p, QSize size, int id) {
    using namespace skin;
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QColor top;
    QColor bottom;
    // kRouteLitA and kRouteLitB use the same input colours and gradient as PaintRoute's lit A and
    // B faces. Every other ID falls through to the unlit grey.
    if (id == kStateOn) {
        top = QColor(0x62, 0xd6, 0x7e);
        bottom = QColor(0x2a, 0x8c, 0x44);
    } else if (id == kStateOff) {
        top = QColor(0xb8, 0x3a, 0x32);
        bottom = QColor(0x6e, 0x1c, 0x18);
    } else if (id == kRouteLitA) {
        top = InputColour(0).lighter(115);
        bottom = InputColour(0).darker(125);
    } else if (id == kRouteLitB) {
        top = InputColour(1).lighter(115);
        bottom = InputColour(1).darker(125);
    } else {
        top = QColor(0x2c, 0x31, 0x38);
        bottom = QColor(0x1c, 0x1f, 0x24);
    }
    CArtKit::DrawRaisedFace(p, r, top, bottom, CArtKit::EdgeDark(), 2);
    if (id == kRouteUnlit) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(CArtKit::TextFaint(), 1));
        p.setBrush(Qt::NoBrush);
        // The unlit mark is a ring 40 percent of the shorter side across; a 20 × 16 face gives a
        // diameter of 6.4 pixels.
        const qreal d = std::min(r.width(), r.height()) * 0.4;
        p.drawEllipse(r.center(), d / 2, d / 2);
        p.restore();
    }
}

void CButtonArt::PaintPageTab(QPainter& p, QSize size, bool selected) {
    const QRectF r(QPointF(0, 0), QSizeF(size));
    if (selected)
        CArtKit::DrawRaisedFace(p, r, QColor(0x14, 0x16, 0x1a), QColor(0x1c, 0x1f, 0x24),
                                CArtKit::Accent(), 4);
    else
        CArtKit::DrawRaisedFace(p, r, QColor(0x44, 0x4a, 0x54), QColor(0x2e, 0x33, 0x3a),
                                CArtKit::EdgeDark(), 4);
    p.save();
    p.translate(r.center());
    // The text is drawn in a frame rotated about the tab's centre, so it reads bottom to top along
    // the tall side.
    p.rotate(-90);
    // The font size is half the tab width, kept between 8 and 11 pixels; the natural width of 22
    // gives 11.
    QFont f = CArtKit::Font(std::clamp(size.width() / 2, 8, 11), true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(f);
    p.setPen(selected ? CArtKit::Accent() : CArtKit::Text());
    // The text box swaps width and height because the frame is rotated, and it is centred on the
    // new origin.
    const QRectF text(-r.height() / 2, -r.width() / 2, r.height(), r.width());
    p.drawText(text, Qt::AlignCenter, QStringLiteral("EQUALIZER"));
    p.restore();
}

void CButtonArt::PaintBandIndicator(QPainter& p, QSize size, bool peak) {
    const QRectF r(QPointF(0, 0), QSizeF(size));
    CArtKit::DrawRaisedFace(p, r, QColor(0x0f, 0x11, 0x14), QColor(0x16, 0x18, 0x1c),
                            CArtKit::Edge(), 3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF plot = r.adjusted(4, 3, -4, -3);
    // The baseline sits a quarter of the plot height above the plot's bottom. The curves rise from
    // it by up to 70 percent of the height.
    const qreal base = plot.bottom() - plot.height() * 0.25;
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(plot.left(), base), QPointF(plot.right(), base));
    QPainterPath path;
    constexpr int kSteps = 40;
    // 41 points, with t running from 0 to 1, trace the curve.
    for (int i = 0; i <= kSteps; ++i) {
        const qreal t = static_cast<qreal>(i) / kSteps;
        qreal lift = 0;
        if (peak) {
            const qreal u = (t - 0.5) * 6.0;
            // Peak: a bell centred at t = 0.5. u spans −3 to 3, so the ends lift only e^−9 and the
            // curve meets the baseline.
            lift = std::exp(-u * u);
        } else {
            // Shelf: a logistic step that is 0.5 at t = 0.5 and rises from about 0.0025 at the
            // left to about 0.9975 at the right.
            lift = 1.0 / (1.0 + std::exp((0.5 - t) * 12.0));
        }
        const QPointF pt(plot.left() + t * plot.width(), base - lift * plot.height() * 0.7);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(peak ? CArtKit::Accent() : QColor(0x8a, 0xa4, 0xc8), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}
