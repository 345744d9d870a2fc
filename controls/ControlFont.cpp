/*
 * Builds a caption font with the given pixel size and weight.
 */
#include "controls/ControlFont.h"

#include <QStringList>

QFont ControlFont::Make(int pixelSize, int weight) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
    // The sans serif hint covers systems that have none of the three listed families.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}
