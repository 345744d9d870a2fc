/*
 * Paints the input page's captions. First comes a title block with the page name and a hint of its
 * contents. Then come titled sections for delay and polarity, framed around controls that the
 * window places at the noted coordinates.
 */
#include "platform/CInputPageArt.h"

#include "platform/CArtKit.h"

#include <QPainter>

void CInputPageArt::Paint(QPainter& p) {
    // Page title block at the left of the deck.
    const QRect title(24, 466, 136, 176);
    // The section gets an empty title; the captions drawn inside it carry the text.
    CArtKit::DrawSection(p, title, QString());
    CArtKit::DrawCaption(p, QRect(36, 486, 120, 28), QStringLiteral("INPUT"), 22,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::Text());
    CArtKit::DrawCaption(p, QRect(36, 516, 120, 16), QStringLiteral("MAIN PAGE"), 10,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::Accent());
    CArtKit::DrawCaption(p, QRect(36, 536, 120, 14), QStringLiteral("DELAY \u00B7 POLARITY"), 9,
                         Qt::AlignLeft | Qt::AlignVCenter, CArtKit::TextFaint(), false);

    // Delay: field at (187, 521), unit button at (290, 519).
    CArtKit::DrawSection(p, QRect(175, 492, 177, 58), QStringLiteral("DELAY"));
    // Polarity: button at (188, 608).
    CArtKit::DrawSection(p, QRect(175, 580, 177, 56), QStringLiteral("POLARITY"));
}
