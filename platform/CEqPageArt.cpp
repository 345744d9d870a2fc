/*
 * Paints the equaliser page's captions: for each of six bands, a titled section EQ1 to EQ6 and
 * right-aligned FREQ, Q and GAIN labels on that band's field rows, all at fixed page coordinates.
 */
#include "platform/CEqPageArt.h"

#include "platform/CArtKit.h"

#include <QPainter>

#include <array>

void CEqPageArt::Paint(QPainter& p) {
    // Per band: left edge of its type button (137 wide), and the rows of its three fields.
    struct Band {
        int left;
        int freqY;
        int qY;
        int gainY;
    };
    // The rows differ by a pixel or two between bands, so each band keeps its own three y values
    // instead of sharing one set.
    constexpr std::array<Band, 6> kBands{{{30, 524, 561, 593},
                                          {185, 524, 561, 593},
                                          {350, 524, 561, 593},
                                          {510, 524, 560, 591},
                                          {675, 524, 561, 592},
                                          {825, 524, 560, 592}}};
    for (std::size_t k = 0; k < kBands.size(); ++k) {
        const Band& b = kBands[k];
        // The section starts 5 pixels left of the type button and is 147 wide, so band 1 spans x
        // 25..171; k + 1 numbers the titles from 1.
        CArtKit::DrawSection(p, QRect(b.left - 5, 464, 147, 182),
                             QStringLiteral("EQ%1").arg(k + 1));
        // The labels end at the button's right edge: band 1 gives right = 166, so each label box
        // covers x 126..165.
        const int right = b.left + 136;
        const auto row = [&](int y, const QString& text) {
            CArtKit::DrawCaption(p, QRect(right - 40, y, 40, 20), text, 9,
                                 Qt::AlignRight | Qt::AlignVCenter);
        };
        row(b.freqY, QStringLiteral("FREQ"));
        row(b.qY, QStringLiteral("Q"));
        row(b.gainY, QStringLiteral("GAIN"));
    }
}
