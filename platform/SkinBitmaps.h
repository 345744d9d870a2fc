#pragma once

// Resource numbers of the console's bitmaps. The skin store paints each of them on demand;
// controls ask for them by number and never draw artwork of their own.
namespace skin {

// Page backgrounds, 1020 x 742 each.
inline constexpr int kInputPage = 144;
inline constexpr int kEqPage = 145;
inline constexpr int kOutputPage = 223;
inline constexpr int kPageWidth = 1020;
inline constexpr int kPageHeight = 742;

// Window icon.
inline constexpr int kAppIcon = 128;

// Text buttons of the pages, and the small state buttons.
inline constexpr int kTextButton = 132;
inline constexpr int kStateOn = 133;
inline constexpr int kStateOff = 134;
inline constexpr int kRouteLitA = 135;
inline constexpr int kRouteLitB = 136;
inline constexpr int kRouteUnlit = 138;

// Fader parts: track row, bottom cap, thumb, top cap.
inline constexpr int kFaderTrack = 140;
inline constexpr int kFaderBottomCap = 141;
inline constexpr int kFaderThumb = 142;
inline constexpr int kFaderTopCap = 143;

// Page button: selected while the equaliser page is shown.
inline constexpr int kPageSelected = 146;
inline constexpr int kPageNormal = 147;

// Channel buttons: the spare third face, the inputs' pair and one pair per output.
inline constexpr int kChannelSpare = 177;
inline constexpr int kInputNormal = 188;
inline constexpr int kInputSelected = 189;
inline constexpr int kOutputNormalFirst = 196; // output n: 196 + 2n normal, 197 + 2n selected
inline constexpr int kOutputSelectedLast = 211;

// Routing buttons of the bottom strip: A, B, C, D with their lit faces.
inline constexpr int kRouteA = 214;
inline constexpr int kRouteALit = 215;
inline constexpr int kRouteB = 216;
inline constexpr int kRouteBLit = 217;
inline constexpr int kRouteC = 218;
inline constexpr int kRouteCLit = 219;
inline constexpr int kRouteD = 221;
inline constexpr int kRouteDLit = 222;

// Band indicators: shelf look, peaking look.
inline constexpr int kBandShelf = 226;
inline constexpr int kBandPeak = 227;

// Natural sizes of the fader parts (the thumb's size sets the fader's geometry).
inline constexpr int kFaderPartWidth = 12;
inline constexpr int kFaderThumbHeight = 13;
inline constexpr int kFaderCapHeight = 25;

// Key pixels in the thumb artwork that the fader recolours while drawing: red and green 0,
// blue 1 (thumb colour), 2 (shade), 3 (track's top row), 4 (track's bottom row).
inline constexpr int kThumbKeyColour = 1;
inline constexpr int kThumbKeyShade = 2;
inline constexpr int kThumbKeyTrackTop = 3;
inline constexpr int kThumbKeyTrackBottom = 4;

} // namespace skin
