/*
 * Paints a text button in layers. First comes a rounded one-pixel black outline. Inside a
 * two-pixel edge comes either a flat fill in coloured mode, or row-by-row shading with a coloured
 * frame while hovered or focused. The centred caption goes on top. Hover comes from enter and
 * leave events, while focus and press are read afresh in each paint. The click is re-emitted as
 * Command with BN_CLICKED. DrawShading and DrawHoverFrame are virtual, so a subclass can replace
 * either layer.
 */
#include "controls/CXPStyleButton.h"

#include "controls/ControlFont.h"
#include "controls/ControlId.h"
#include "controls/QtColour.h"
#include "controls/math/Rgb.h"
#include "controls/math/StyleShade.h"

#include <QPainter>

#include <array>

namespace {

constexpr int kStyleCaptionPixels = 11;
// The platform's edge sizes: the face sits this far inside the outline.
constexpr int kEdge = 2;
constexpr qreal kCornerRadius = 2.5;

// Each frame side has its own pen; the entries run left, right, top, bottom.
struct FramePen {
    int width;
    QColor colour;
};
using FramePens = std::array<FramePen, 4>;

const FramePens& HoverPens() {
    static const FramePens pens{{{3, QColor(250, 196, 88)},
                                 {3, QColor(251, 202, 106)},
                                 {2, QColor(252, 210, 121)},
                                 {2, QColor(229, 151, 0)}}};
    return pens;
}

const FramePens& FocusPens() {
    static const FramePens pens{{{3, QColor(153, 198, 252)},
                                 {3, QColor(162, 189, 252)},
                                 {2, QColor(162, 201, 255)},
                                 {2, QColor(162, 201, 255)}}};
    return pens;
}

// A line of the given pen from a to b, its end point excluded as the platform draws lines.
void Line(QPainter& p, const FramePen& pen, QPoint a, QPoint b) {
    // A flat cap keeps a wide pen from running past the end points.
    p.setPen(QPen(pen.colour, pen.width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(a, b);
}

} // namespace

CXPStyleButton::CXPStyleButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover, true);
    setFont(ControlFont::Make(kStyleCaptionPixels, QFont::Black));
    connect(this, &QAbstractButton::clicked, this,
            [this] { emit Command(ControlId::Of(*this), BN_CLICKED); });
}

void CXPStyleButton::SetTextColor(ColorRef colour) {
    m_crText = colour;
    update();
}

void CXPStyleButton::SetDown(int down) {
    m_bDown = down ? 1 : 0;
    update();
}

void CXPStyleButton::SetColoredMode(int on) {
    m_crText = 0xFFFFFF;
    m_bColoredMode = on ? 1 : 0;
}

void CXPStyleButton::enterEvent(QEnterEvent* event) {
    m_bHover = 1;
    update();
    QAbstractButton::enterEvent(event);
}

void CXPStyleButton::leaveEvent(QEvent* event) {
    m_bHover = 0;
    update();
    QAbstractButton::leaveEvent(event);
}

void CXPStyleButton::DrawShading(QPainter& p, const QRect& r) {
    // Rows top..bottom of the platform's rectangle (bottom exclusive there, so one row more
    // than Qt's height), the last one in shade 63.
    const int top = r.top();
    const int height = r.height();
    // E.g. a 22-pixel-high button: the inner rectangle starts at row 2 with height 18, so rows 2
    // to 20 are filled, 19 rows in all.
    for (int y = top; y <= top + height; ++y) {
        const int k = StyleShade::IndexOfRow(y, top, height);
        p.fillRect(QRect(r.left(), y, r.width(), 1),
                   ToQColor(StyleShade::Colour(k, m_bHover != 0, m_bPressed != 0)));
    }
}

void CXPStyleButton::DrawHoverFrame(QPainter& p, const QRect& r) {
    // Hover wins: the blue focus look and its dotted rectangle show only while the button is
    // focused and not hovered.
    const bool focusLook = m_bFocus && !m_bHover;
    const FramePens& pens = focusLook ? FocusPens() : HoverPens();
    // Platform coordinates: right and bottom are one past the rectangle.
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    // save and restore keep these pen and brush changes out of the rest of paintEvent.
    p.save();
    Line(p, pens[0], {left, bottom - 1}, {left, top + 1});
    Line(p, pens[1], {right - 1, bottom - 1}, {right - 1, top});
    Line(p, pens[2], {left - 1, top}, {right - 1, top});
    Line(p, pens[3], {left, bottom}, {right - 1, bottom});
    if (focusLook) {
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void CXPStyleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.save();
    // Captions longer than 260 characters are cut before measuring and drawing.
    const QString caption = text().left(260);

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two rows.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    p.setRenderHint(QPainter::Antialiasing, false);

    const bool pushed = isDown();
    // Both flags are rebuilt on every paint. m_bPressed follows the focus as well as a press, so
    // the shading gets the pressed flag for a focused button as well as for a pushed one.
    m_bFocus = m_bPressed = hasFocus() ? 1 : 0;
    if (pushed)
        m_bPressed = 1;

    const QRect inner = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    if (m_bColoredMode) {
        p.fillRect(inner, FromColorRef(m_bDown ? m_crDown : m_crUp));
    } else {
        DrawShading(p, inner);
        if (m_bHover || m_bFocus)
            DrawHoverFrame(p, inner);
    }

    const QSize textSize = p.fontMetrics().size(Qt::TextShowMnemonic, caption);
    // The text is centred on the inner rectangle. A 90x22 button has its inner centre at (44, 10),
    // so a 40x14 caption starts at (24, 3), or at (25, 4) while pushed.
    QPoint topLeft = inner.center() - QPoint(textSize.width() / 2, textSize.height() / 2);
    if (pushed)
        topLeft += QPoint(1, 1);
    const QRect textRect(topLeft, textSize);
    if (isEnabled()) {
        p.setPen(FromColorRef(m_crText));
        p.drawText(textRect, Qt::TextShowMnemonic, caption);
    } else {
        // Greyed the platform's way: a light copy below right, the grey text over it.
        p.setPen(QColor(255, 255, 255));
        p.drawText(textRect.translated(1, 1), Qt::TextShowMnemonic, caption);
        p.setPen(QColor(128, 128, 128));
        p.drawText(textRect, Qt::TextShowMnemonic, caption);
    }
    p.restore();
}
