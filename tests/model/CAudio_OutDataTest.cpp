/*
 * Tests an output channel: name storage, defaults, and CopyFrom, which moves the operator's
 * settings but keeps the destination's channel, colour, curve visibility, block numbers and band
 * identity.
 */
#include "model/CAudio_OutData.h"

#include <gtest/gtest.h>

TEST(CAudio_OutData, NameKeepsAtMostEightBytesPaddedWithZeros) {
    CAudio_OutData c;
    EXPECT_EQ(c.GetName(), "        ");
    c.SetName("ABCDEFGHIJ");
    EXPECT_EQ(c.GetName(), "ABCDEFGH");
    c.SetName("Hi");
    EXPECT_EQ(c.GetName(), "Hi");
    const ChannelName expected = {'H', 'i', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.GetNameChars(), expected);
}

TEST(CAudio_OutData, OutputDefaults) {
    const CAudio_OutData out;
    EXPECT_EQ(out.GetOn(), 1);
    EXPECT_EQ(out.GetGain(), 120);
    EXPECT_EQ(out.GetPolarity(), 1);
    EXPECT_EQ(out.GetRoute(), 1);
    EXPECT_EQ(out.GetDelay(), 0);
    EXPECT_EQ(out.GetLimThreshold(), 80);
    EXPECT_EQ(out.GetLimAttack(), 3);
    EXPECT_EQ(out.GetLimRelease(), 0);
    EXPECT_EQ(out.GetNameBlock(), 0);
    EXPECT_EQ(out.GetSettingsBlock(), 1);
    EXPECT_EQ(out.GetLimiterBlock(), 2);
    EXPECT_EQ(out.GetCrossoverBlock(), 3);
    EXPECT_EQ(out.GetCurveVisible(), 1);
    EXPECT_EQ(out.GetBandCount(), 6);
    // Six equaliser bands but eight filters: the high-pass and low-pass are the equaliser's last
    // two entries, reached through GetBand by their indices.
    EXPECT_EQ(out.GetEQ().GetCount(), 8);
    EXPECT_EQ(&out.GetHighPass(), &out.GetBand(out.GetHighPassIndex()));
    EXPECT_EQ(&out.GetLowPass(), &out.GetBand(out.GetLowPassIndex()));
    EXPECT_EQ(out.GetHighPass().GetType(), kFilterHighPass);
    EXPECT_EQ(out.GetLowPass().GetType(), kFilterLowPass);
}

TEST(CAudio_OutData, OutputCopyKeepsTheDestinationsIdentity) {
    CAudio_OutData src;
    src.SetName("Sub");
    src.SetOn(0);
    src.SetPolarity(0);
    src.SetDelay(700);
    src.SetGain(90);
    src.SetRoute(5);
    src.SetLimThreshold(10);
    src.SetLimAttack(50);
    src.SetLimRelease(4);
    src.SetChannel(9);
    src.SetColor(0x123456);
    src.SetCurveVisible(0);
    src.GetBand(1).SetGainIndex(150);
    src.GetHighPass().SetFreqIndex(60);

    CAudio_OutData dst;
    dst.SetChannel(4);
    dst.SetColor(0x0000FF);
    dst.CopyFrom(src);

    EXPECT_EQ(dst.GetName(), "Sub");
    EXPECT_EQ(dst.GetOn(), 0);
    EXPECT_EQ(dst.GetPolarity(), 0);
    EXPECT_EQ(dst.GetDelay(), 700);
    EXPECT_EQ(dst.GetGain(), 90);
    EXPECT_EQ(dst.GetRoute(), 5);
    EXPECT_EQ(dst.GetLimThreshold(), 10);
    EXPECT_EQ(dst.GetLimAttack(), 50);
    EXPECT_EQ(dst.GetLimRelease(), 4);
    // Gain index 150 reads as -5.0 dB, 50 steps of 0.1 dB below the 0 dB code of 200.
    EXPECT_EQ(dst.GetBand(1).GetGain(), -5.0);
    EXPECT_EQ(dst.GetHighPass().GetFreq(), FreqTable(60));

    EXPECT_EQ(dst.GetChannel(), 4);
    EXPECT_EQ(dst.GetColor(), 0x0000FFu);
    EXPECT_EQ(dst.GetCurveVisible(), 1);
    EXPECT_EQ(dst.GetNameBlock(), 0);
    EXPECT_EQ(dst.GetSettingsBlock(), 1);
    EXPECT_EQ(dst.GetLimiterBlock(), 2);
    EXPECT_EQ(dst.GetHighPass().GetStoredIndex(), 0); // the source's index is not copied
    // Band numbers stay the destination's: 3 for both crossover filters, and 4 upward for the
    // equaliser bands, so band 1 is 5.
    EXPECT_EQ(dst.GetHighPass().GetBandNo(), 3);
    EXPECT_EQ(dst.GetBand(1).GetBandNo(), 5);
    EXPECT_EQ(dst.GetHighPass().GetIsEQ(), 0);
}
