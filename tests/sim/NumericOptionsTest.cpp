// Every numeric option of dspctl and dspsim reads decimal digits only, as a script means them.
#include "DspctlRunner.h"
#include "SimClient.h"

#include "sim/SimOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using dspsim::SimOptions;

// Each string breaks decimal-only parsing in one way: a hex prefix, an exponent, a leading or
// trailing space, a sign, an empty value, or a fraction.
const std::vector<std::string> kBadValues = {"0x10", "1e3", " 5", "5 ", "-1", "+5", "", "1.0"};

// Replaces the "V" argument by value.
std::vector<std::string> With(std::vector<std::string> args, const std::string& value) {
    for (auto& a : args)
        if (a == "V")
            a = value;
    return args;
}

TEST(NumericOptionsTest, DecimalOnlyInBothTools) {
    simtest::TempDir dir;
    const std::string port = (dir.Path() / "no-such-port").string();
    const std::string registry = (dir.Path() / "registry").string();
    const std::string file = (dir.Path() / "p.dia").string();
    // Exit code 2 is expected for every malformed value. The port path is never created, so a
    // well-formed value fails later, when the port is opened, with a different code.
    const std::vector<std::vector<std::string>> dspctl = {
        {"search", "--port", port, "--from", "V"},
        {"search", "--port", port, "--to", "V"},
        {"delete", "--port", port, "--id", "V", "--slot", "1"},
        {"delete", "--port", port, "--id", "1", "--slot", "V"},
        {"recall", "--port", port, "--id", "1", "--slot", "V"},
        {"store", "--port", port, "--id", "1", "--slot", "V", file},
        {"set-id", "--port", port, "--id", "1", "V"},
    };
    for (const auto& args : dspctl) {
        std::string trace;
        for (const std::string& a : args)
            trace += a + ' ';
        SCOPED_TRACE(trace);
        for (const std::string& bad : kBadValues) {
            const auto r = dspctltest::RunDspctl(With(args, bad), 1, registry);
            EXPECT_EQ(r.code, 2) << "\"" << bad << "\": " << r.err;
        }
        // Leading zeros are decimal: the option is taken, and the port is what fails.
        const auto r = dspctltest::RunDspctl(With(args, "010"), 1, registry);
        EXPECT_NE(r.code, 2) << r.err;
    }
    // 010 must be read as ten. If it were octal eight, --from 8 --to 9 would be accepted, so this
    // range error proves decimal reading.
    const auto ten = dspctltest::RunDspctl({"search", "--port", port, "--from", "010", "--to", "9"},
                                           1, registry);
    EXPECT_EQ(ten.code, 2);
    EXPECT_NE(ten.err.find("--from 10 is above --to 9"), std::string::npos) << ten.err;

    using Getter = std::function<long long(const SimOptions&)>;
    // Each row pairs arguments holding one V with a getter that reads the parsed field back, so
    // every option gets the same bad values and the same decimal check.
    const std::vector<std::pair<std::vector<std::string>, Getter>> dspsim = {
        {{"--ids", "V"}, [](const SimOptions& o) { return o.ids.at(0); }},
        {{"--ids", "10", "--twin", "V"}, [](const SimOptions& o) { return o.twins.at(0); }},
        {{"--drop-every", "V"}, [](const SimOptions& o) { return o.faults.dropEvery; }},
        {{"--bad-checksum-every", "V"},
         [](const SimOptions& o) { return o.faults.badChecksumEvery; }},
        {{"--split", "V"}, [](const SimOptions& o) { return o.faults.splitBytes; }},
        {{"--u-every", "V"}, [](const SimOptions& o) { return o.faults.refuseEvery; }},
        {{"--hangup-after", "V"}, [](const SimOptions& o) { return o.faults.hangupAfter; }},
        {{"--seed", "V"}, [](const SimOptions& o) { return *o.seed; }},
        {{"--alter-write", "V:0"},
         [](const SimOptions& o) { return o.faults.alterWrite->channel; }},
        {{"--alter-write", "4:V"}, [](const SimOptions& o) { return o.faults.alterWrite->offset; }},
        {{"--alter-write", "4:0:V"},
         [](const SimOptions& o) { return o.faults.alterWrite->times; }},
    };
    for (const auto& [args, get] : dspsim) {
        // Names the trace after the last two arguments, the option and its value pattern.
        SCOPED_TRACE(args[args.size() - 2] + " " + args.back());
        std::string error;
        for (const std::string& bad : kBadValues) {
            std::vector<std::string> bent = args;
            auto& last = bent.back();
            // Only the first V in the last argument is replaced, so V:0 becomes, for example,
            // 0x10:0.
            last.replace(last.find('V'), 1, bad);
            EXPECT_FALSE(SimOptions::Parse(bent, error)) << "\"" << bad << "\"";
        }
        std::vector<std::string> decimal = args;
        decimal.back().replace(decimal.back().find('V'), 1, "010");
        const auto o = SimOptions::Parse(decimal, error);
        // The result is checked before get(*o) dereferences it.
        ASSERT_TRUE(o) << error;
        // Every getter must return 10 from 010.
        EXPECT_EQ(get(*o), 10);
    }
}

} // namespace
