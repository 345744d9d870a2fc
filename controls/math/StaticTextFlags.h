#pragma once

#include <cstdint>

// How a static text lays out its caption, from the static control's style bits.
struct StaticTextFlags {
    // Style bits of a static control.
    static constexpr std::uint32_t kCenter = 0x1;
    static constexpr std::uint32_t kRight = 0x2;
    static constexpr std::uint32_t kLeftNoWordWrap = 0xC;
    static constexpr std::uint32_t kNoPrefix = 0x80;
    static constexpr std::uint32_t kNotify = 0x100;
    static constexpr std::uint32_t kCenterImage = 0x200;
    static constexpr std::uint32_t kEndEllipsis = 0x4000;
    static constexpr std::uint32_t kPathEllipsis = 0x8000;
    static constexpr std::uint32_t kWordEllipsis = 0xC000;

    bool right = false;
    bool center = false;
    bool vcenterSingleLine = false;
    bool noPrefix = false;
    bool wordEllipsis = false;
    bool endEllipsis = false;
    bool pathEllipsis = false;
    bool wordBreak = false;

    static StaticTextFlags FromStyle(std::uint32_t style);
};
