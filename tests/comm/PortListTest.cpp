/*
 * Checks CPortList and CSimPortRegistry against a fake sysfs and /dev built in a temporary folder,
 * with a simulator registry folder beside them. The fixture writes sys/class/tty entries whose
 * device symlink leads into sys/devices, empty files as device nodes, and registry files of
 * key=value lines. Two pseudo-terminals give registered simulators real paths to point at. Each
 * test builds a CPortList over the three folders and compares what EnumeratePorts returns; its
 * probe flag decides whether ports that cannot be opened are left out. Other tests cover stable
 * USB names with ChoosePort, the registry's folder rules and its default location from the
 * environment.
 */
#include "comm/PortList.h"
#include "comm/PortListChoice.h"
#include "comm/Serial/CSerial.h"
#include "comm/SimPortRegistry.h"

#include "UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Lets gtest print every field of an entry when a comparison of entries fails.
void PrintTo(const CPortEntry& e, std::ostream* os) {
    *os << "{" << e.m_strDevicePath << ", " << e.m_strPortName << ", " << e.m_strDisplayName << ", "
        << (e.m_bUsb ? "usb" : "-") << ", " << e.m_strDescription << ", " << e.m_strStableName
        << ", " << std::hex << e.m_nVendorId << ":" << e.m_nProductId << std::dec << ", "
        << e.m_strSerialNumber << ", if " << e.m_nInterface << ", "
        << (e.m_bMayOpen ? "may open" : "no access") << "}";
}

namespace {

using testsupport::DeadPid;

// A pseudo-terminal that only supplies a path; on any failure the path stays empty and SetUp stops
// the test.
class Pty {
public:
    Pty() {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (m_fd >= 0 && grantpt(m_fd) == 0 && unlockpt(m_fd) == 0 &&
            ptsname_r(m_fd, name, sizeof name) == 0)
            m_path = name;
    }
    ~Pty() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

// Each test gets its own temporary root holding sys, dev and registry, removed again in TearDown.
class PortListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed.
        std::string pattern = (fs::temp_directory_path() / "portlist-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_sys = m_root / "sys";
        m_dev = m_root / "dev";
        m_registry = m_root / "registry";
        fs::create_directories(m_sys / "class" / "tty");
        fs::create_directories(m_dev);
        fs::create_directory(m_registry);
        // Owner-only access, because a registry folder writable by the group is refused, as
        // RegistryThatCannotBeTrustedListsNoSimulator shows.
        fs::permissions(m_registry, fs::perms::owner_all);
        ASSERT_FALSE(m_pty.Path().empty());
        ASSERT_FALSE(m_otherPty.Path().empty());
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(m_root, ec);
    }

    // Creates any missing parent folders first, so sysfs attribute files can be written at any
    // depth.
    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // A tty in the class folder whose device link points into sys/devices.
    void AddTty(const std::string& name, const std::string& devicePath, bool devNode = true) {
        const fs::path dir = m_sys / "class" / "tty" / name;
        fs::create_directories(dir);
        fs::create_directories(m_sys / "devices" / devicePath);
        // From sys/class/tty/<name>/device, three steps up reach sys, so the link resolves to
        // sys/devices/<devicePath>.
        fs::create_directory_symlink(fs::path("../../../devices") / devicePath, dir / "device");
        // Without a node the tty has no file in dev; ttyS3 in the first test shows that such a tty
        // is left out.
        if (devNode)
            Write(m_dev / name, "");
    }

    void AddUsbDevice(const std::string& path, const std::string& manufacturer,
                      const std::string& product) {
        const fs::path dir = m_sys / "devices" / path;
        // Every adapter gets vendor 0403, which the entries read back as 0x0403; manufacturer and
        // product files are written only when given.
        Write(dir / "idVendor", "0403\n");
        if (!manufacturer.empty())
            Write(dir / "manufacturer", manufacturer + "\n");
        if (!product.empty())
            Write(dir / "product", product + "\n");
    }

    void Register(const std::string& file, const std::string& text) {
        Write(m_registry / file, text);
    }

    // One registry file's text: path, name, description and pid, each on its own key=value line.
    static std::string Registration(const std::string& path, long pid, const std::string& name,
                                    const std::string& description) {
        return "path=" + path + "\nname=" + name + "\ndescription=" + description +
               "\npid=" + std::to_string(pid) + "\n";
    }

    static CPortEntry MakeEntry(const std::string& path, const std::string& name, bool usb,
                                const std::string& description) {
        CPortEntry e;
        e.m_strDevicePath = path;
        e.m_strPortName = name;
        e.m_strDisplayName = path;
        e.m_bUsb = usb;
        // An entry with no description shows its path there, as ttyS0 and a USB adapter without
        // manufacturer or product do.
        e.m_strDescription = description.empty() ? path : description;
        e.m_nVendorId = usb ? 0x0403 : 0; // what AddUsbDevice gives every adapter
        return e;
    }
    // A registered simulator is listed with the simulator flag set and otherwise like a plain
    // port.
    static CPortEntry Simulator(CPortEntry e) {
        e.m_bSimulator = true;
        return e;
    }
    // The expected entry of a real port whose node sits in the fake dev folder.
    CPortEntry Entry(const std::string& name, bool usb, const std::string& description) const {
        return MakeEntry((m_dev / name).string(), name, usb, description);
    }

    fs::path m_root, m_sys, m_dev, m_registry;
    Pty m_pty, m_otherPty;
};

TEST_F(PortListTest, ListsRealPortsThenLiveSimulators) {
    const std::string pci = "pci0000:00/0000:00:14.0/usb1/";
    AddTty("ttyS0", "pnp0/00:05");
    Write(m_sys / "class/tty/ttyS0/type", "4\n");
    // With type 0 and port 0x0, ttyS1 is left out of the list.
    AddTty("ttyS1", "platform/serial8250"); // placeholder of the serial core
    Write(m_sys / "class/tty/ttyS1/type", "0\n");
    Write(m_sys / "class/tty/ttyS1/port", "0x0\n");
    AddTty("ttyS10", "pnp0/00:06");
    Write(m_sys / "class/tty/ttyS10/type", "4\n");
    AddTty("ttyS2", "pnp0/00:07");
    // ttyS2 has a nonzero port and no type file, and it is listed.
    Write(m_sys / "class/tty/ttyS2/port", "0x3E8\n");
    AddTty("ttyS3", "pnp0/00:08", false); // no device node
    Write(m_sys / "class/tty/ttyS3/type", "4\n");
    AddUsbDevice(pci + "1-1", "FTDI", "FT232R USB UART");
    AddTty("ttyUSB0", pci + "1-1/1-1:1.0/ttyUSB0");
    AddUsbDevice(pci + "1-3", "", "");
    AddTty("ttyUSB1", pci + "1-3/1-3:1.0/ttyUSB1");
    AddUsbDevice(pci + "1-2", "Arduino (www.arduino.cc)", "Arduino Uno");
    AddTty("ttyACM0", pci + "1-2/1-2:1.0");
    // tty0 has a node but no device link, and it is left out.
    fs::create_directories(m_sys / "class/tty/tty0"); // virtual terminal: no device
    Write(m_dev / "tty0", "");

    const long me = getpid();
    // The two leading lines lack an equals sign or a known key and are skipped; the registration
    // after them still counts.
    Register(std::to_string(me) + ".port",
             "garbage without equals\ncolour=blue\r\n" +
                 Registration(m_pty.Path(), me, "dspsim-" + std::to_string(me),
                              "DSP simulator (IDs 1,5)"));
    // pid 1 is the init process, so this registration counts as live.
    Register("1.port", Registration(m_otherPty.Path(), 1, "dspsim-1", "DSP simulator (IDs 2)"));
    // The registrations from here on, naming a dead pid, a missing path, a real port, a relative
    // path, junk, an overlong line, a wrong suffix or a directory, do not appear in the list.
    const pid_t dead = DeadPid();
    Register(std::to_string(dead) + ".port", Registration(m_pty.Path(), dead, "dead", "dead"));
    Register("missing.port", Registration("/dev/pts/999999", me, "missing", "missing"));
    Register("regular.port", Registration((m_dev / "ttyS0").string(), me, "regular", "regular"));
    Register("relative.port", Registration("dev/ttyS0", me, "relative", "relative"));
    Register("junk.port", std::string(3000, '\x01') + "\n=\n==\npid=12abc\n");
    Register("big.port", "pid=" + std::to_string(me) + "\n" + std::string(5000, '#') +
                             "\npath=" + m_pty.Path() + "\n");
    Register("live.txt", Registration(m_pty.Path(), me, "suffix", "suffix"));
    fs::create_directory(m_registry / "dir.port");

    // Real ports come first, sorted so that ttyACM0 leads and ttyS2 precedes ttyS10. The two live
    // simulators follow, pid 1's before this process's.
    const std::vector<CPortEntry> expected = {
        Entry("ttyACM0", true, "Arduino (www.arduino.cc) Arduino Uno"),
        Entry("ttyS0", false, ""),
        Entry("ttyS2", false, ""),
        Entry("ttyS10", false, ""),
        Entry("ttyUSB0", true, "FTDI FT232R USB UART"),
        Entry("ttyUSB1", true, ""),
        Simulator(MakeEntry(m_otherPty.Path(), "dspsim-1", false, "DSP simulator (IDs 2)")),
        Simulator(MakeEntry(m_pty.Path(), "dspsim-" + std::to_string(me), false,
                            "DSP simulator (IDs 1,5)")),
    };
    CPortList ports(m_sys, m_dev, m_registry);
    // The three placeholder entries must be replaced, not appended to.
    std::vector<CPortEntry> list(3); // emptied first
    EXPECT_TRUE(ports.EnumeratePorts(list));
    EXPECT_EQ(ports.GetErrorText(), "");
    EXPECT_EQ(list, expected);
}

TEST_F(PortListTest, UnusableSysfsGivesAnEmptyListAndAReason) {
    // Either removing sys altogether or turning class/tty into a plain file makes enumeration
    // fail.
    const std::vector<std::function<void()>> breakers = {
        [&] { fs::remove_all(m_sys); },
        [&] {
            fs::remove_all(m_sys / "class" / "tty");
            Write(m_sys / "class" / "tty", "not a folder");
        },
    };
    Register("me.port", Registration(m_pty.Path(), getpid(), "sim", "sim"));
    for (std::size_t i = 0; i < breakers.size(); ++i) {
        SCOPED_TRACE(i);
        breakers[i]();
        CPortList ports(m_sys, m_dev, m_registry);
        std::vector<CPortEntry> list(2);
        EXPECT_FALSE(ports.EnumeratePorts(list));
        EXPECT_TRUE(list.empty());
        // The error names the class/tty folder, and the list stays empty, so the registered
        // simulator is not listed either.
        EXPECT_NE(ports.GetErrorText().find((m_sys / "class" / "tty").string()), std::string::npos)
            << ports.GetErrorText();
    }
}

TEST_F(PortListTest, RegistryThatCannotBeTrustedListsNoSimulator) {
    Register("me.port", Registration(m_pty.Path(), getpid(), "sim", "sim"));
    const fs::path link = m_root / "link";
    // A symlink to the same private folder, which the registry refuses to follow.
    fs::create_directory_symlink(m_registry, link);
    struct Case {
        const char* what;
        std::function<fs::path()> prepare;
        std::size_t entries;
    };
    const Case cases[] = {
        {"private folder", [&] { return m_registry; }, 1},
        {"missing folder", [&] { return m_root / "none"; }, 0},
        {"symlink", [&] { return link; }, 0},
        {"writable by the group",
         [&] {
             // This case changes the folder for good, so it has to stay last.
             fs::permissions(m_registry, fs::perms::group_write, fs::perm_options::add);
             return m_registry;
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSimPortRegistry registry(c.prepare());
        EXPECT_EQ(registry.ReadEntries().size(), c.entries);
        // Every empty result except the missing folder counts as a refusal that must leave a
        // warning.
        const bool refused = c.entries == 0 && std::string(c.what) != "missing folder";
        EXPECT_EQ(registry.GetWarning().empty(), !refused) << registry.GetWarning();
    }
}

TEST_F(PortListTest, ProbeLeavesOutPortsHeldByAnotherOpener) {
    const long me = getpid();
    Register("a.port", Registration(m_pty.Path(), me, "held", "held"));
    Register("b.port", Registration(m_otherPty.Path(), me, "free", "free"));
    CSerial holder;
    // An open CSerial on the first pseudo-terminal keeps it held for both passes.
    ASSERT_EQ(holder.Open(m_pty.Path()), ERROR_SUCCESS);
    CPortList ports(m_sys, m_dev, m_registry);
    // Without probing both registrations are listed, a's before b's; probing leaves out the held
    // one.
    for (const bool probe : {false, true}) {
        SCOPED_TRACE(probe);
        std::vector<CPortEntry> list;
        ASSERT_TRUE(ports.EnumeratePorts(list, probe));
        std::vector<std::string> names;
        for (const auto& entry : list)
            names.push_back(entry.m_strPortName);
        const std::vector<std::string> expected =
            probe ? std::vector<std::string>{"free"} : std::vector<std::string>{"held", "free"};
        EXPECT_EQ(names, expected);
    }
    holder.Close();
}

TEST_F(PortListTest, RegistryFolderFollowsTheEnvironment) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // The current values are saved so the test can put the variables back at the end.
    for (const char* name : {"DSPSIM_REGISTRY_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    // The folder used when neither variable gives a usable one.
    const fs::path fallback = "/tmp/dspsim-" + std::to_string(getuid());
    struct Case {
        std::optional<std::string> registry;
        std::optional<std::string> runtime;
        fs::path expected;
    };
    // A set DSPSIM_REGISTRY_DIR wins. Otherwise an existing XDG_RUNTIME_DIR gives its dspsim
    // subfolder. A runtime folder that does not exist, or an empty registry variable with no
    // runtime variable, falls back to /tmp/dspsim-<uid>.
    const Case cases[] = {
        {m_registry.string(), m_root.string(), m_registry},
        {std::nullopt, m_root.string(), m_root / "dspsim"},
        {std::nullopt, (m_root / "absent").string(), fallback},
        {std::string(), std::nullopt, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const auto& [value, name] : {std::pair{c.registry, "DSPSIM_REGISTRY_DIR"},
                                          std::pair{c.runtime, "XDG_RUNTIME_DIR"}}) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(CSimPortRegistry::DefaultDirectory(), c.expected);
    }
    // Restores each variable to its saved value, or unsets it if it was unset before.
    for (const auto& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

// Two adapters of one model, one adapter with two ports, a CDC device without a by-id link.
TEST_F(PortListTest, UsbPortsCarryStableNamesIdsAndAreToldApart) {
    const std::string hub = "pci0000:00/0000:00:14.0/usb1/";
    struct Adapter {
        const char* device;
        const char* serial;
        const char* product;
        const char* productId;
    };
    const Adapter adapters[] = {{"1-1", "A1", "FT232R USB UART", "6001"},
                                {"1-2", "B2", "FT232R USB UART", "6001"},
                                {"1-3", "D3", "Dual RS232-HS", "6010"}};
    for (const auto& a : adapters) {
        AddUsbDevice(hub + a.device, "FTDI", a.product);
        // The first two adapters share product and product id and differ only by serial.
        Write(m_sys / "devices" / (hub + a.device) / "idProduct", std::string(a.productId) + "\n");
        Write(m_sys / "devices" / (hub + a.device) / "serial", std::string(a.serial) + "\n");
    }
    struct Port {
        const char* tty;
        const char* device;
        int interface;
        const char* byId; // empty: no link
    };
    const Port ports[] = {
        {"ttyUSB0", "1-1", 0, "usb-FTDI_FT232R_USB_UART_A1-if00-port0"},
        {"ttyUSB1", "1-2", 0, "usb-FTDI_FT232R_USB_UART_B2-if00-port0"},
        {"ttyUSB2", "1-3", 0, "usb-FTDI_Dual_RS232-HS_D3-if00-port0"},
        {"ttyUSB3", "1-3", 1, "usb-FTDI_Dual_RS232-HS_D3-if01-port0"},
    };
    fs::create_directories(m_dev / "serial" / "by-id");
    for (const auto& p : ports) {
        // Adapter 1-3 has two interfaces, 1-3:1.0 and 1-3:1.1, whose bInterfaceNumber files read
        // 00 and 01.
        const std::string iface = std::string(p.device) + ":1." + std::to_string(p.interface);
        AddTty(p.tty, hub + p.device + "/" + iface + "/" + p.tty);
        Write(m_sys / "devices" / (hub + p.device) / iface / "bInterfaceNumber",
              "0" + std::to_string(p.interface) + "\n");
        // Each by-id link points at ../../ttyUSBn, that is dev/ttyUSBn.
        fs::create_symlink(fs::path("../..") / p.tty, m_dev / "serial" / "by-id" / p.byId);
    }
    AddUsbDevice(hub + "1-4", "Arduino", "Uno");
    // This tty sits one folder deeper, under tty/, and gets no by-id link.
    AddTty("ttyACM0", hub + "1-4/1-4:1.0/tty/ttyACM0");

    CPortList list(m_sys, m_dev, m_registry);
    std::vector<CPortEntry> entries;
    ASSERT_TRUE(list.EnumeratePorts(entries));
    ASSERT_EQ(entries.size(), 5u);
    struct Expected {
        const char* description;
        const char* byId;
        std::uint16_t product;
        const char* serial;
        int interface;
    };
    // Adapters that share a description are told apart by serial, and ports of one adapter by
    // interface. ttyACM0 has no idProduct or bInterfaceNumber file, so it shows product 0 and
    // interface -1, and it sorts first.
    const Expected expected[] = {
        {"Arduino Uno", "", 0, "", -1},
        {"FTDI FT232R USB UART (serial A1)", ports[0].byId, 0x6001, "A1", 0},
        {"FTDI FT232R USB UART (serial B2)", ports[1].byId, 0x6001, "B2", 0},
        {"FTDI Dual RS232-HS (interface 0)", ports[2].byId, 0x6010, "D3", 0},
        {"FTDI Dual RS232-HS (interface 1)", ports[3].byId, 0x6010, "D3", 1},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].m_strPortName);
        const CPortEntry& e = entries[i];
        EXPECT_TRUE(e.m_bUsb);
        EXPECT_EQ(e.m_strDescription, expected[i].description);
        const std::string stable =
            *expected[i].byId ? (m_dev / "serial" / "by-id" / expected[i].byId).string() : "";
        EXPECT_EQ(e.m_strStableName, stable);
        EXPECT_EQ(e.m_nVendorId, 0x0403);
        EXPECT_EQ(e.m_nProductId, expected[i].product);
        EXPECT_EQ(e.m_strSerialNumber, expected[i].serial);
        EXPECT_EQ(e.m_nInterface, expected[i].interface);
        EXPECT_TRUE(e.m_bMayOpen);
    }

    // Re-plugged, adapter A1 comes back as ttyUSB7: the remembered stable name still finds it.
    const std::string remembered = ChoosePort(entries, "/dev/nothing").m_strPortName;
    // With an unknown remembered name the first USB port is chosen, and since it has no stable
    // name it is named by its display name.
    EXPECT_EQ(remembered, entries[0].m_strDisplayName); // first USB port: the Arduino
    // For a port with a by-id link, RememberedName gives that stable path.
    const std::string a1 = RememberedName(entries[1]);
    EXPECT_EQ(a1, (m_dev / "serial" / "by-id" / ports[0].byId).string());
    // A replug is simulated here. ttyUSB0's node, device link and class folder go away, ttyUSB7
    // appears under the same interface, and the by-id link is repointed to it.
    fs::remove(m_dev / "ttyUSB0");
    fs::remove(m_sys / "class" / "tty" / "ttyUSB0" / "device");
    fs::remove_all(m_sys / "class" / "tty" / "ttyUSB0");
    AddTty("ttyUSB7", hub + "1-1/1-1:1.0/ttyUSB7");
    fs::remove(m_dev / "serial" / "by-id" / ports[0].byId);
    fs::create_symlink("../../ttyUSB7", m_dev / "serial" / "by-id" / ports[0].byId);
    // The same CPortList is enumerated again and refills the same vector.
    ASSERT_TRUE(list.EnumeratePorts(entries));
    const CPortChoice choice = ChoosePort(entries, a1);
    ASSERT_GE(choice.m_nIndex, 0);
    EXPECT_EQ(entries[static_cast<std::size_t>(choice.m_nIndex)].m_strPortName, "ttyUSB7");
    // The stable name stays the remembered name, so a later replug finds the port again.
    EXPECT_EQ(choice.m_strPortName, a1);
}

TEST_F(PortListTest, EntriesTellWhetherThisUserMayOpenThem) {
    AddTty("ttyS0", "pnp0/00:05");
    AddTty("ttyS1", "pnp0/00:06");
    // ttyS0 is open to everyone; ttyS1 is owner-only, and unless running as root it is closed to
    // everyone.
    fs::permissions(m_dev / "ttyS0", fs::perms::all);
    fs::permissions(m_dev / "ttyS1", fs::perms::owner_read | fs::perms::owner_write);
    if (!testsupport::RunningAsRoot())
        fs::permissions(m_dev / "ttyS1", fs::perms::none);
    // Others gain read and traverse rights on the root folder so the unprivileged child can reach
    // sys and dev.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::others_exec |
                                fs::perms::others_read | fs::perms::group_exec);
    // The child's return code tells which step failed, and 0 means every step passed.
    const int verdict = testsupport::RunUnprivileged([&] {
        // The registry folder does not exist, so only the two real ports can be listed.
        CPortList ports(m_sys, m_dev, m_root / "none");
        std::vector<CPortEntry> list;
        if (!ports.EnumeratePorts(list) || list.size() != 2)
            return 1;
        // Without probing, both ports are listed and each entry records whether this user may open
        // it.
        if (!list[0].m_bMayOpen || list[1].m_bMayOpen)
            return 2;
        // Probing leaves out what cannot be opened.
        if (!ports.EnumeratePorts(list, true) || list.size() != 1)
            return 3;
        return list[0].m_strPortName == "ttyS0" ? 0 : 4;
    });
    EXPECT_EQ(verdict, 0);
}

} // namespace

namespace {

// FTDI adapters show how long they hold received bytes: from the usb-serial port the tty hangs
// from, or its parent; other ports and unreadable values show none.
TEST_F(PortListTest, FtdiPortsCarryTheirLatencyTimer) {
    const std::string hub = "pci0000:00/0000:00:14.0/usb1/";
    // All four adapters get the same USB device files; only where latency_timer is written
    // differs.
    for (const char* device : {"1-1", "1-2", "1-3", "1-4"})
        AddUsbDevice(hub + device, "FTDI", "FT232R USB UART");
    struct Case {
        const char* tty;
        std::string deviceDir;    // the tty's device link, below the hub
        std::string latencyDir;   // where latency_timer is written; empty: nowhere
        const char* latencyText;
        int expected;
    };
    // ttyUSB0 reads its value from its own device folder. ttyUSB1's link goes one folder deeper,
    // so its value comes from the parent. A non-numeric value and a missing file both give -1.
    const std::vector<Case> cases{
        {"ttyUSB0", "1-1/1-1:1.0/ttyUSB0", "1-1/1-1:1.0/ttyUSB0", "16\n", 16},
        {"ttyUSB1", "1-2/1-2:1.0/ttyUSB1/tty/ttyUSB1", "1-2/1-2:1.0/ttyUSB1", "1\n", 1},
        {"ttyUSB2", "1-3/1-3:1.0/ttyUSB2", "1-3/1-3:1.0/ttyUSB2", "sixteen\n", -1},
        {"ttyUSB3", "1-4/1-4:1.0/ttyUSB3", "", "", -1},
    };
    for (const Case& c : cases) {
        AddTty(c.tty, hub + c.deviceDir);
        if (!c.latencyDir.empty())
            Write(m_sys / "devices" / (hub + c.latencyDir) / "latency_timer", c.latencyText);
    }
    // A latency_timer on the USB device itself belongs to no port.
    Write(m_sys / "devices" / (hub + "1-4") / "latency_timer", "8\n");
    AddTty("ttyS0", "pnp0/00:05");

    CPortList list(m_sys, m_dev, m_registry);
    std::vector<CPortEntry> entries;
    ASSERT_TRUE(list.EnumeratePorts(entries));
    ASSERT_EQ(entries.size(), cases.size() + 1);
    // ttyS0 is not a USB port; it sorts first and shows -1.
    EXPECT_EQ(entries[0].m_strPortName, "ttyS0");
    EXPECT_EQ(entries[0].m_nLatencyTimerMs, -1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(entries[i + 1].m_strPortName, cases[i].tty);
        EXPECT_EQ(entries[i + 1].m_nLatencyTimerMs, cases[i].expected) << cases[i].tty;
    }
}

} // namespace
