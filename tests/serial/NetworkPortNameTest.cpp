#include "comm/Serial/NetworkPortName.h"

#include <gtest/gtest.h>

namespace {

using Kind = NetworkPortName::Kind;

// An empty ca means no certificate file was given.
struct GoodRow {
    const char* name;
    Kind kind;
    const char* host;
    int port;
    const char* ca;
    bool unverified;
};

TEST(NetworkPortNameTest, WellFormedNames) {
    // The bracketed IPv6 row expects the host to be stored without its brackets.
    const GoodRow rows[] = {
        {"tcp://rack1:3001", Kind::Tcp, "rack1", 3001, "", false},
        {"rfc2217://10.0.0.7:1", Kind::Rfc2217, "10.0.0.7", 1, "", false},
        {"tls://amp-room.local:65535", Kind::Tls, "amp-room.local", 65535, "", false},
        {"rfc2217+tls://rack1:3002?ca=/etc/dsp/rack1.crt", Kind::Rfc2217Tls, "rack1", 3002,
         "/etc/dsp/rack1.crt", false},
        {"tls://rack1:3002?verify=off", Kind::Tls, "rack1", 3002, "", true},
        {"tcp://[::1]:3001", Kind::Tcp, "::1", 3001, "", false},
    };
    for (const auto& row : rows) {
        std::string why;
        const auto parsed = ParseNetworkPortName(row.name, &why);
        ASSERT_TRUE(parsed) << row.name << ": " << why;
        EXPECT_TRUE(IsNetworkPortName(row.name)) << row.name;
        EXPECT_EQ(parsed->kind, row.kind) << row.name;
        EXPECT_EQ(parsed->host, row.host) << row.name;
        EXPECT_EQ(parsed->port, row.port) << row.name;
        EXPECT_EQ(parsed->caFile, row.ca) << row.name;
        EXPECT_EQ(parsed->unverified, row.unverified) << row.name;
    }
}

TEST(NetworkPortNameTest, MalformedNamesAreRefusedWithAReason) {
    // Each reason is matched as a substring of the message, not the whole text.
    const std::pair<const char*, const char*> rows[] = {
        {"telnet://rack1:23", "unknown kind"},
        {"tcp://rack1", "port number is missing"},
        {"tcp://:3001", "host is missing"},
        {"tcp://rack1:0", "1 to 65535"},
        {"tcp://rack1:65536", "1 to 65535"},
        {"tcp://rack1:30x", "1 to 65535"},
        {"tcp://rack1,tcp,evil:3001", "character"},
        {"tcp://rack(1):3001", "character"},
        {"tcp://::1:3001", "[ADDRESS]:PORT"},
        {"tcp://rack1:3001?verify=off", "for tls://"},
        {"tls://rack1:3001?verify=no", "unknown option"},
        {"tls://rack1:3001?ca=/a,b", "must not hold"},
        {"tls://rack1:3001?ca=/a&verify=off", "exclude each other"},
    };
    for (const auto& [name, reason] : rows) {
        std::string why;
        // Every malformed row must still be recognised as a network name, so it is refused by the
        // parser and not treated as a local path.
        EXPECT_TRUE(IsNetworkPortName(name)) << name;
        EXPECT_FALSE(ParseNetworkPortName(name, &why)) << name;
        EXPECT_NE(why.find(reason), std::string::npos) << name << ": " << why;
    }
}

TEST(NetworkPortNameTest, LocalPortsAreNotNetworkPorts) {
    // Device paths, including one containing a colon, and bare names such as COM3 are all local.
    for (const char* name : {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI:x", "COM3", "NULL"})
        EXPECT_FALSE(IsNetworkPortName(name)) << name;
}

TEST(NetworkPortNameTest, AnUnverifiedPortIsMarkedWhereShown) {
    EXPECT_EQ(NetworkPortLabel("tls://rack1:3002?verify=off"),
              "tls://rack1:3002?verify=off (unverified)");
    EXPECT_EQ(NetworkPortLabel("tls://rack1:3002"), "tls://rack1:3002");
    // The host helper keeps the brackets of an IPv6 address and returns an empty string for a
    // local path.
    EXPECT_EQ(NetworkPortHost("rfc2217://rack1:3001"), "rack1:3001");
    EXPECT_EQ(NetworkPortHost("tcp://[::1]:3001"), "[::1]:3001");
    EXPECT_EQ(NetworkPortHost("/dev/ttyUSB0"), "");
}

} // namespace
