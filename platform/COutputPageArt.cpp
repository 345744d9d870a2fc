/*
 * Paints the output page's captions in five parts, gain first. Each part draws a titled section
 * and labels around controls that the window places at fixed coordinates. The gain part also draws
 * the fader's dB scale, whose marks follow the thumb's travel.
 */
#include "platform/COutputPageArt.h"

#include "platform/CArtKit.h"

#include <QPainter>

#include <array>

void COutputPageArt::Paint(QPainter& p) {
    PaintGain(p);
    // Delay and polarity sit where they sit on the input page.
    CArtKit::DrawSection(p, QRect(175, 492, 173, 58), QStringLiteral("DELAY"));
    CArtKit::DrawSection(p, QRect(175, 580, 173, 56), QStringLiteral("POLARITY"));
    PaintCrossover(p);
    PaintLimiter(p);
    PaintRouting(p);
}

void COutputPageArt::PaintGain(QPainter& p) {
    // Fader at (99, 490), 26 x 120; gain field at (70, 622).
    CArtKit::DrawSection(p, QRect(54, 466, 110, 176), QStringLiteral("GAIN"));
    // The thumb's centre travels from 19.5 to 100.5 pixels below the fader's top: +12 to -12 dB.
    constexpr double kTop = 490 + 19.5;
    constexpr double kTravel = 81.0;
    struct Mark {
        const char* text;
        double fraction;
    };
    constexpr std::array<Mark, 5> kMarks{
        {{"+12", 0.0}, {"+6", 0.25}, {"0", 0.5}, {"-6", 0.75}, {"-12", 1.0}}};
    // save and restore keep the tick pens from carrying over into later drawing.
    p.save();
    for (const Mark& m : kMarks) {
        // Mark positions follow y = 509.5 + fraction × 81, so 0 dB (fraction 0.5) lies at 550 and
        // -12 dB at 590.5.
        const double y = kTop + m.fraction * kTravel;
        // The 0 dB mark uses the accent colour and passes true as DrawCaption's last argument; the
        // other marks pass false.
        const bool zero = m.fraction == 0.5;
        p.setPen(QPen(zero ? CArtKit::Accent() : CArtKit::TextFaint(), 1));
        // Ticks are drawn on both sides of the 26-wide fader at x 99..125, with a gap between them
        // and the fader.
        p.drawLine(QPointF(90, y), QPointF(97, y));
        p.drawLine(QPointF(127, y), QPointF(134, y));
        // The 14-tall text box is centred on the tick. The int cast truncates, so y 509.5 gives a
        // box starting at 502.
        CArtKit::DrawCaption(p, QRect(58, static_cast<int>(y) - 7, 30, 14),
                             QString::fromLatin1(m.text), 9, Qt::AlignRight | Qt::AlignVCenter,
                             zero ? CArtKit::Accent() : CArtKit::TextDim(), zero);
    }
    p.restore();
    CArtKit::DrawCaption(p, QRect(136, 543, 26, 14), QStringLiteral("dB"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint(), false);
    CArtKit::DrawCaption(p, QRect(128, 622, 30, 16), QStringLiteral("dB"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextDim(), false);
}

void COutputPageArt::PaintCrossover(QPainter& p) {
    // High-pass column at x 362..498, low-pass column at x 534..670.
    CArtKit::DrawSection(p, QRect(354, 466, 324, 176), QStringLiteral("X_OVER"));
    p.save();
    p.setPen(QPen(CArtKit::Edge(), 1));
    // The half-pixel x centres a 1-pixel line on column 516, between the HPF column (ending at
    // 498) and the LPF column (starting at 534).
    p.drawLine(QPointF(516.5, 496), QPointF(516.5, 632));
    p.restore();
    struct Column {
        int x;
        int freqLabelRight;
        int freqY;
        const char* name;
    };
    // Each column has its own FREQ row and label width: HPF's label box is 396 - 362 - 3 = 31
    // wide, LPF's is 564 - 534 - 3 = 27.
    constexpr std::array<Column, 2> kColumns{{{362, 396, 567, "HPF"}, {534, 564, 568, "LPF"}}};
    for (const Column& c : kColumns) {
        CArtKit::DrawCaption(p, QRect(c.x, 508, 136, 16), QString::fromLatin1(c.name), 11,
                             Qt::AlignLeft | Qt::AlignVCenter, CArtKit::Text());
        // The long name is chosen by comparing x with 362, so moving the HPF column means changing
        // this value as well.
        CArtKit::DrawCaption(p, QRect(c.x + 40, 508, 96, 16),
                             c.x == 362 ? QStringLiteral("HIGH PASS") : QStringLiteral("LOW PASS"),
                             8, Qt::AlignRight | Qt::AlignVCenter, CArtKit::TextFaint(), false);
        CArtKit::DrawCaption(p, QRect(c.x, c.freqY, c.freqLabelRight - c.x - 3, 20),
                             QStringLiteral("FREQ"), 9, Qt::AlignLeft | Qt::AlignVCenter);
        // Hz goes 84 pixels after the label's right end, past the field: x 480 for HPF and 648 for
        // LPF.
        CArtKit::DrawCaption(p, QRect(c.freqLabelRight + 84, c.freqY, 24, 20), QStringLiteral("Hz"),
                             9, Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint(), false);
    }
}

void COutputPageArt::PaintLimiter(QPainter& p) {
    // Fields at x 725, y 527 (threshold), 570 (attack), 617 (release), 103 x 20 each.
    CArtKit::DrawSection(p, QRect(712, 466, 154, 176), QStringLiteral("LIMITER"));
    struct Row {
        const char* label;
        int fieldY;
        const char* unit;
    };
    // RELEASE has an empty unit, so its unit caption draws an empty string.
    constexpr std::array<Row, 3> kRows{
        {{"THRESHOLD", 527, "dBu"}, {"ATTACK", 570, "ms"}, {"RELEASE", 617, ""}}};
    for (const Row& r : kRows) {
        // Each label sits in the 15 pixels just above its field; for the threshold that is y
        // 510..524.
        CArtKit::DrawCaption(p, QRect(725, r.fieldY - 17, 103, 15), QString::fromLatin1(r.label), 9,
                             Qt::AlignLeft | Qt::AlignVCenter);
        CArtKit::DrawCaption(p, QRect(831, r.fieldY, 32, 20), QString::fromLatin1(r.unit), 9,
                             Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint(), false);
    }
}

void COutputPageArt::PaintRouting(QPainter& p) {
    // Input A button at (925, 516), input B at (925, 547), 20 x 16.
    CArtKit::DrawSection(p, QRect(872, 466, 112, 176), QStringLiteral("ROUTING"));
    CArtKit::DrawCaption(p, QRect(880, 492, 98, 14), QStringLiteral("FROM INPUT"), 8,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint(), false);
    CArtKit::DrawCaption(p, QRect(880, 516, 40, 16), QStringLiteral("IN A"), 9,
                         Qt::AlignRight | Qt::AlignVCenter);
    CArtKit::DrawCaption(p, QRect(880, 547, 40, 16), QStringLiteral("IN B"), 9,
                         Qt::AlignRight | Qt::AlignVCenter);
}
