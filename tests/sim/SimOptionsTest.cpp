/*
 * Checks SimOptions::Parse, which turns an argument list into options or returns nothing with a
 * message in the error string. One test passes every option at once, in both the separate-value
 * and the '=' forms, and reads each field back. It then checks a twin list and the defaults for an
 * empty list. The other test runs a table of bad argument lists and expects each one to fail with
 * a non-empty error.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

using dspsim::SimOptions;

namespace {

TEST(SimOptionsTest, ParsesEveryOption) {
    std::string error;
    // Flags such as --baud, --noise, --u-all and --echo take no value, while --log, --split and
    // --wrong-reply show that the '=' form is accepted.
    const auto o =
        SimOptions::Parse({"--ids", "1,3,250", "--state", "s.bin", "--baud", "--log=l.txt",
                           "--drop-every", "2", "--bad-checksum-every", "3", "--noise", "--split=4",
                           "--u-every", "5", "--hangup-after", "6", "--seed", "0", "--u-all",
                           "--echo", "--stray-t", "7", "--wrong-reply=8", "--short-reply", "u",
                           "--reply-delay", "150"},
                          error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->ids, (std::vector<std::uint8_t>{1, 3, 250}));
    EXPECT_EQ(o->stateFile, "s.bin");
    EXPECT_EQ(o->logFile, "l.txt");
    EXPECT_TRUE(o->paceAtLineSpeed);
    EXPECT_EQ(o->faults.dropEvery, 2u);
    EXPECT_EQ(o->faults.badChecksumEvery, 3u);
    EXPECT_TRUE(o->faults.noise);
    EXPECT_EQ(o->faults.splitBytes, 4u);
    EXPECT_EQ(o->faults.refuseEvery, 5u);
    EXPECT_EQ(o->faults.hangupAfter, 6u);
    // A seed of 0 is accepted and kept as given.
    EXPECT_EQ(o->seed, 0u);
    EXPECT_TRUE(o->faults.refuseAll);
    EXPECT_TRUE(o->faults.echo);
    EXPECT_EQ(o->faults.strayTEvery, 7u);
    EXPECT_EQ(o->faults.wrongReplyEvery, 8u);
    EXPECT_EQ(o->faults.shortReply, 'u');
    EXPECT_EQ(o->faults.replyDelay.count(), 150);
    EXPECT_NE(SimOptions::Usage().find("--reply-delay MS"), std::string::npos);

    // Twin 5 is accepted because 5 is among the IDs; the case with --ids 1,2 and --twin 3 below is
    // refused.
    const auto twins = SimOptions::Parse({"--twin", "5", "--ids", "3,5,7"}, error);
    ASSERT_TRUE(twins) << error;
    EXPECT_EQ(twins->twins, std::vector<std::uint8_t>{5});

    // With no arguments the line holds one unit, ID 1, with pacing off, no drops and no reply
    // delay.
    const auto plain = SimOptions::Parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->ids, std::vector<std::uint8_t>{1});
    EXPECT_FALSE(plain->paceAtLineSpeed);
    EXPECT_EQ(plain->faults.dropEvery, 0u);
    EXPECT_EQ(plain->faults.replyDelay.count(), 0);
}

TEST(SimOptionsTest, RejectsBadValues) {
    // The bounds come from these cases: IDs 0 and 251 fail, as do repeats, gaps and spaces in the
    // list. A reply delay of 10001 ms fails, and so does a seed of 4294967296. Flags given an '='
    // value fail, and so does a value left out.
    const std::vector<std::vector<std::string>> cases = {
        {"--ids", "0"},
        {"--ids", "251"},
        {"--ids", "1,1"},
        {"--ids", "1,,2"},
        {"--ids", "1,"},
        {"--ids", "x"},
        {"--ids", "-1"},
        {"--ids", " 1"},
        {"--ids"},
        {"--drop-every", "0"},
        {"--split", "-3"},
        {"--split", "4k"},
        {"--u-every"},
        {"--hangup-after", "99999999999"},
        {"--state"},
        {"--log", ""},
        {"--noise=1"},
        {"--baud=9600"},
        {"--seed", "4294967296"},
        {"--frobnicate"},
        {"--echo=1"},
        {"--stray-t", "0"},
        {"--wrong-reply"},
        {"--short-reply", "T"},
        {"--short-reply", "uu"},
        {"--short-reply"},
        {"--twin", "2"},
        {"--ids", "1,2", "--twin", "3"},
        {"--twin", "1,1"},
        {"--reply-delay"},
        {"--reply-delay", "10001"},
        {"--reply-delay", "-1"},
        {"--reply-delay", "1.5"},
        {"extra"},
    };
    for (const auto& args : cases) {
        std::string error;
        // Each case must both fail and say why; args.front() names the case in the failure
        // message.
        EXPECT_FALSE(SimOptions::Parse(args, error)) << args.front();
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

} // namespace
