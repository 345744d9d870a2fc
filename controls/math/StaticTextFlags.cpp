/*
 * Decodes a static control's style bits into caption layout flags.
 */
#include "controls/math/StaticTextFlags.h"

StaticTextFlags StaticTextFlags::FromStyle(std::uint32_t style) {
    StaticTextFlags f;
    f.right = (style & kRight) != 0;
    f.center = (style & kCenter) != 0;
    f.vcenterSingleLine = (style & kCenterImage) != 0;
    f.noPrefix = (style & kNoPrefix) != 0;
    f.wordEllipsis = (style & kWordEllipsis) != 0;
    f.endEllipsis = (style & kEndEllipsis) != 0;
    f.pathEllipsis = (style & kPathEllipsis) != 0;
    // Because kWordEllipsis spans both the end and the path ellipsis bits, either of those also
    // sets wordEllipsis and turns word breaking off.
    f.wordBreak = (style & (kWordEllipsis | kCenterImage | kLeftNoWordWrap)) == 0;
    return f;
}
