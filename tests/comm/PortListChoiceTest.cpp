/*
 * Checks ChoosePort's order of preference over a port list. It first takes the remembered port,
 * matched by device path or stable name. Failing that it takes the first USB port, then the first
 * port, and for an empty list it gives index -1 and the name "NULL". When the matched port has a
 * stable name, that name comes back even if its path was remembered.
 */
#include "comm/PortListChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CPortEntry Port(const std::string& path, bool usb, const std::string& stable = {}) {
    CPortEntry e;
    e.m_strDevicePath = path;
    // The port name is the text after the last '/'. With no slash, rfind gives npos and npos + 1
    // wraps to 0, so the whole path is taken.
    e.m_strPortName = path.substr(path.rfind('/') + 1);
    e.m_strDisplayName = path;
    e.m_bUsb = usb;
    e.m_strStableName = stable;
    return e;
}

TEST(PortListChoice, RememberedPortElseFirstUsbElseFirstElseNull) {
    const std::string byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0";
    const std::vector<CPortEntry> ports = {
        Port("/dev/ttyS0", false),
        Port("/dev/ttyUSB2", true),
        Port("/dev/ttyUSB10", true, byId),
    };
    const std::vector<CPortEntry> noUsb = {Port("/dev/ttyS0", false), Port("/dev/ttyS1", false)};
    struct Case {
        const char* what;
        const std::vector<CPortEntry>* list;
        std::string remembered;
        CPortChoice expected;
    };
    const std::vector<CPortEntry> none;
    // Matching is exact: a remembered "/dev/ttyUSB1" must not pick "/dev/ttyUSB10" by prefix, so
    // the first USB port wins instead.
    const Case cases[] = {
        {"by path", &ports, "/dev/ttyS0", {0, "/dev/ttyS0"}},
        {"by stable name, remembered as such", &ports, byId, {2, byId}},
        {"by path of a port with a stable name", &ports, "/dev/ttyUSB10", {2, byId}},
        {"a prefix is no match", &ports, "/dev/ttyUSB1", {1, "/dev/ttyUSB2"}},
        {"gone: first USB port", &ports, "/dev/ttyACM0", {1, "/dev/ttyUSB2"}},
        {"nothing remembered", &ports, "", {1, "/dev/ttyUSB2"}},
        {"no USB port: the first", &noUsb, "/dev/ttyUSB0", {0, "/dev/ttyS0"}},
        {"empty list", &none, "/dev/ttyS0", {-1, "NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CPortChoice got = ChoosePort(*c.list, c.remembered);
        EXPECT_EQ(got.m_nIndex, c.expected.m_nIndex);
        EXPECT_EQ(got.m_strPortName, c.expected.m_strPortName);
    }
}

} // namespace
