/*
 * Tests an input channel's name storage, its defaults, and CopyFrom, which moves the settings but
 * keeps the destination's channel number, colour and band numbers.
 */
#include "model/CAudio_InData.h"

#include <gtest/gtest.h>

TEST(CAudio_InData, NameKeepsAtMostEightBytesPaddedWithZeros) {
    CAudio_InData c;
    // A new name reads as eight spaces. SetName keeps the first 8 bytes and zero-fills the rest,
    // and GetName stops at the first zero.
    EXPECT_EQ(c.GetName(), "        ");
    c.SetName("ABCDEFGHIJ");
    EXPECT_EQ(c.GetName(), "ABCDEFGH");
    c.SetName("Hi");
    EXPECT_EQ(c.GetName(), "Hi");
    const ChannelName expected = {'H', 'i', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.GetNameChars(), expected);
}

TEST(CAudio_InData, InputDefaults) {
    const CAudio_InData in;
    EXPECT_EQ(in.GetOn(), 1);
    EXPECT_EQ(in.GetPolarity(), 1);
    EXPECT_EQ(in.GetDelay(), 0);
    EXPECT_EQ(in.GetMode(), 0);
    EXPECT_EQ(in.GetSpare(), 0);
    EXPECT_EQ(in.GetSettingsBlock(), 1);
    EXPECT_EQ(in.GetUnit(), 0);
    EXPECT_EQ(in.GetFrameLen(), 15);
    EXPECT_EQ(in.GetBandCount(), 6);
    EXPECT_EQ(in.GetEQ().GetCount(), 6);
}

TEST(CAudio_InData, InputCopyKeepsTheDestinationsIdentity) {
    CAudio_InData src;
    src.SetName("Left");
    src.SetOn(0);
    src.SetPolarity(0);
    src.SetDelay(12);
    src.SetMode(1);
    src.SetSpare(77);
    src.SetChannel(3);
    src.SetColor(0x00FFFF);
    src.GetBand(5).SetType(kFilterLowShelf);

    CAudio_InData dst;
    dst.SetChannel(1);
    dst.SetColor(0x00FF00);
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetName(), "Left");
    EXPECT_EQ(dst.GetOn(), 0);
    EXPECT_EQ(dst.GetPolarity(), 0);
    EXPECT_EQ(dst.GetDelay(), 12);
    EXPECT_EQ(dst.GetMode(), 1);
    EXPECT_EQ(dst.GetSpare(), 77);
    EXPECT_EQ(dst.GetBand(5).GetType(), kFilterLowShelf);
    EXPECT_EQ(dst.GetChannel(), 1);
    EXPECT_EQ(dst.GetColor(), 0x00FF00u);
    // Input bands are numbered from 2, so band 5 stays band number 7 whatever the source held.
    EXPECT_EQ(dst.GetBand(5).GetBandNo(), 7);
}
