/*
 * Builds the fader's bitmaps in code at natural size. Image maps a part number to the track row,
 * the top or bottom cap, or the thumb, and each builder sets pixels one by one into an RGB32
 * image. The thumb's recolourable pixels carry key colours, pure blue values taken from the skin
 * constants, so they can be found by exact value later; any scaling must therefore leave pixel
 * values unchanged.
 */
#include "platform/CFaderArt.h"

#include "platform/SkinBitmaps.h"

#include <array>

namespace {

// The track table is sized to this width, so it must hold exactly kW entries.
constexpr int kW = skin::kFaderPartWidth;

// One row of the track, left to right: frame, shoulder, the dark slot, shoulder, frame.
constexpr std::array<QRgb, kW> kTrackRow{0xff2a2e35, 0xff30353d, 0xff262a30, 0xff1a1d21,
                                         0xff0b0c0e, 0xff000000, 0xff000000, 0xff0b0c0e,
                                         0xff1a1d21, 0xff262a30, 0xff30353d, 0xff2a2e35};

// Key colours have zero red and green, so the blue value alone tells one key from another.
QRgb Key(int blue) {
    return qRgb(0, 0, blue);
}

} // namespace

// Any number other than the four fader parts gives a null image, which CSkinStore uses to tell
// fader parts from other bitmaps.
QImage CFaderArt::Image(int id) {
    switch (id) {
    case skin::kFaderTrack:
        return Track();
    case skin::kFaderTopCap:
        return Cap(true);
    case skin::kFaderBottomCap:
        return Cap(false);
    case skin::kFaderThumb:
        return Thumb();
    default:
        return {};
    }
}

QImage CFaderArt::Track() {
    // A single row; the fader stretches it to the track's length.
    QImage img(kW, 1, QImage::Format_RGB32);
    for (int x = 0; x < kW; ++x)
        img.setPixel(x, 0, kTrackRow[static_cast<std::size_t>(x)]);
    return img;
}

QImage CFaderArt::Cap(bool top) {
    // Only the top-left 12 x 13 pixels are shown; the rest repeats the block's body.
    QImage img(kW, skin::kFaderCapHeight, QImage::Format_RGB32);
    // The body colour goes first, then the top thumb-height rows are overdrawn with a gradient.
    img.fill(qRgb(0x3a, 0x40, 0x4a));
    const int h = skin::kFaderThumbHeight;
    for (int y = 0; y < h; ++y) {
        // The shade darkens by 2 per row: row 0 gives 0x4a and row 12 gives 0x32, with green and
        // blue lifted by 4 and 12.
        const int shade = 0x4a - y * 2;
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, qRgb(shade, shade + 4, shade + 12));
    }
    // A light top line and a dark bottom line frame the shaded block.
    for (int x = 0; x < kW; ++x) {
        img.setPixel(x, 0, qRgb(0x6a, 0x72, 0x80));
        img.setPixel(x, h - 1, qRgb(0x1a, 0x1d, 0x22));
    }
    // A small arrow: the caps step the fader up or down.
    const QRgb arrow = qRgb(0xdc, 0xe1, 0xe8);
    for (int row = 0; row < 4; ++row) {
        // The four rows are 2, 4, 6 and 8 wide, centred on columns 5..6. The top cap's arrow
        // widens downward from y 4, so it points up. The bottom cap's arrow widens upward from y
        // 8, so it points down.
        const int y = top ? 4 + row : 8 - row;
        for (int x = 5 - row; x <= 6 + row; ++x)
            img.setPixel(x, y, arrow);
    }
    return img;
}

QImage CFaderArt::Thumb() {
    // T/B: show the track behind (rounded corners); S: shade; C: thumb colour; G: grip line.
    static constexpr std::array<const char*, skin::kFaderThumbHeight> kRows{
        "TTSSSSSSSSTT", "TSCCCCCCCCST", "SCCCCCCCCCCS", "SCCCCCCCCCCS", "SCCCCCCCCCCS",
        "SCCCCCCCCCCS", "SGGGGGGGGGGS", "SCCCCCCCCCCS", "SCCCCCCCCCCS", "SCCCCCCCCCCS",
        "SCCCCCCCCCCS", "BSCCCCCCCCSB", "BBSSSSSSSSBB"};
    QImage img(kW, skin::kFaderThumbHeight, QImage::Format_RGB32);
    for (int y = 0; y < skin::kFaderThumbHeight; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Any character not listed, such as C, keeps the thumb key colour.
            QRgb c = Key(skin::kThumbKeyColour);
            switch (kRows[static_cast<std::size_t>(y)][x]) {
            case 'T':
                c = Key(skin::kThumbKeyTrackTop);
                break;
            case 'B':
                c = Key(skin::kThumbKeyTrackBottom);
                break;
            case 'S':
                c = Key(skin::kThumbKeyShade);
                break;
            case 'G':
                // The grip line is a fixed near-white and not a key, so key recolouring leaves it
                // as it is.
                c = qRgb(0xf4, 0xf4, 0xf4);
                break;
            default:
                break;
            }
            img.setPixel(x, y, c);
        }
    }
    return img;
}
