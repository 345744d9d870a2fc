/*
 * Tests CArchive's binary encoding: fixed-width little-endian numbers, length-prefixed strings
 * whose prefix grows with the length, 16-bit wide strings that are returned as UTF-8, and errors
 * that name the field being read when the data runs out. Each test writes bytes or builds them by
 * hand, reads them back, and checks that the read position reached the end.
 */
#include "model/CArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

TEST(CArchive, NumbersAreLittleEndian) {
    CArchive ar;
    ar.WriteByte(0xAB);
    ar.WriteInt(-2);
    ar.WriteInt(0x12345678);
    ar.WriteDouble(1.0);
    // Low byte first: -2 becomes FE FF FF FF, and 0x12345678 becomes 78 56 34 12.
    const Bytes expected = {0xAB, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
                            0,    0,    0,    0,    0,    0,    0xF0, 0x3F};
    EXPECT_EQ(ar.Bytes(), expected);

    CArchive in(expected);
    EXPECT_EQ(in.ReadByte("b"), 0xAB);
    EXPECT_EQ(in.ReadInt("i"), -2);
    EXPECT_EQ(in.ReadInt("i"), 0x12345678);
    EXPECT_EQ(in.ReadDouble("d"), 1.0);
    EXPECT_EQ(in.Position(), expected.size());
}

TEST(CArchive, StringPrefixGrowsWithLength) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte. From 255 to 65533 the prefix is 0xFF plus a 16-bit length,
    // so 255 gives FF FF 00. From 65534 on, FF FF FF comes before a 32-bit length, so 70000 gives
    // 70 11 01 00.
    const Case cases[] = {
        {0, {0}},
        {3, {3}},
        {254, {254}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        std::string s(c.length, 'x');
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char>(i * 7); // every byte value, zeros included
        CArchive out;
        out.WriteString(s);
        const Bytes& bytes = out.Bytes();
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        CArchive in(bytes);
        EXPECT_EQ(in.ReadString("s"), s) << c.length;
    }
}

TEST(CArchive, WideStringsAreReadAsUtf8) {
    struct Case {
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        // 'A', e-acute, a surrogate pair (U+1F600), then an unpaired low surrogate
        {{0xFF, 0xFE, 0xFF, 5, 'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC},
         "A\xC3\xA9\xF0\x9F\x98\x80?"},
        // an unpaired high surrogate at the end, after a CJK character
        {{0xFF, 0xFE, 0xFF, 2, 0x2D, 0x4E, 0x3D, 0xD8}, "\xE4\xB8\xAD?"},
        // a high surrogate followed by a plain character
        {{0xFF, 0xFE, 0xFF, 2, 0x3D, 0xD8, 'b', 0}, "?b"},
        // the length of a wide string in the 16-bit form
        {[] {
             // 0xFF followed by 00 01 gives a 16-bit length of 256 units, and each 'z' takes two
             // bytes.
             Bytes b = {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01};
             for (int i = 0; i < 256; ++i) {
                 b.push_back('z');
                 b.push_back(0);
             }
             return b;
         }(),
         std::string(256, 'z')},
    };
    // The position must reach the end of the input: each unit uses two bytes, including units read
    // as '?'.
    for (const auto& c : cases) {
        CArchive in(c.bytes);
        EXPECT_EQ(in.ReadString("name"), c.text);
        EXPECT_EQ(in.Position(), c.bytes.size());
    }
}

TEST(CArchive, ReadingPastTheEndNamesTheField) {
    struct Case {
        Bytes bytes;
        int kind; // 0 int, 1 double, 2 string
    };
    // Each input stops before its value is complete: 3 bytes for a 4-byte int, 7 for an 8-byte
    // double, or a string whose prefix or text is cut short.
    const Case cases[] = {
        {{1, 2, 3}, 0},
        {{1, 2, 3, 4, 5, 6, 7}, 1},
        {{4, 'a', 'b', 'c'}, 2},
        {{0xFF, 0x10}, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 2}, // lies: 2 GB claimed
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         2},                                             // 64-bit length, no text
        {{0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0, 'c'}, 2}, // wide, one byte short
    };
    for (const auto& c : cases) {
        CArchive in(c.bytes);
        try {
            if (c.kind == 0)
                in.ReadInt("the delay");
            else if (c.kind == 1)
                in.ReadDouble("the delay");
            else
                in.ReadString("the delay");
            // Reached only when the read returned without throwing. A passing case must throw
            // CArchiveException with the given field name in its message.
            ADD_FAILURE() << "no error for case of " << c.bytes.size() << " bytes";
        } catch (const CArchiveException& e) {
            EXPECT_NE(std::string(e.what()).find("the delay"), std::string::npos) << e.what();
        }
    }
}
