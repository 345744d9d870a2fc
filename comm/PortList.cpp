/*
 * Builds the serial port list by walking the tty class folder under the sysfs root and keeping
 * only ttys that have a device behind them, are not placeholder UARTs and have a node under the
 * dev root. For a tty below a USB device it climbs the sysfs tree to the folder holding idVendor
 * and reads the IDs, serial number, interface number and latency timer from there. EnumeratePorts
 * then appends the simulators' ports, attaches by-id names, records access, optionally probes each
 * port with CanOpen, tells like adapters apart and fills empty names in Tidy. An exception
 * anywhere leaves the list empty with the reason in m_strError.
 */
#include "comm/PortList.h"

#include "comm/SimPortRegistry.h"
#include "comm/Serial/PortLock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// How far above a tty's device the USB device may sit (usb-serial port, interface, device).
constexpr int kMaxUsbDepth = 6;
// Upper bound on what is read of one sysfs attribute; longer contents are cut at this size.
constexpr std::size_t kMaxAttributeBytes = 4096;

// Strips leading and trailing whitespace, such as the newline sysfs attributes end with: " 0403\n"
// becomes "0403". An all-space string ends empty, because the first erase already removes
// everything.
std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// Returns nullopt only when the file cannot be opened; an empty file gives an empty string, so
// callers that need a value check for both.
std::optional<std::string> ReadAttribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(kMaxAttributeBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return Trim(std::move(text));
}

// The serial core keeps a tty for every possible 8250 port; the absent ones have type 0
// (unknown) and no I/O port.
bool IsPlaceholderUart(const fs::path& ttyDir) {
    // The type attribute decides whenever it can be read; the port address is consulted only
    // without it. Base 0 in strtoul accepts a 0x prefix, so "0x0" also counts as absent. With
    // neither attribute the port is kept.
    if (const auto type = ReadAttribute(ttyDir / "type"))
        return *type == "0";
    if (const auto port = ReadAttribute(ttyDir / "port"))
        return std::strtoul(port->c_str(), nullptr, 0) == 0;
    return false;
}

// Compares path components, not characters: /sys/devices/x is within /sys, but /sysfs/x is not,
// because "sysfs" differs from "sys" as a whole component.
bool IsWithin(const fs::path& path, const fs::path& root) {
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

struct UsbPlace {
    fs::path device;    // the folder with idVendor
    fs::path interface; // its child on the way to the tty, if any
};

// Resolves symlinks in both paths, then climbs one parent at a time, at most kMaxUsbDepth + 1
// folders, stopping at the root or on leaving it. The first folder with idVendor is the USB
// device, and the folder visited just before it is recorded as the interface. When the device
// folder itself has idVendor, the interface stays empty.
std::optional<UsbPlace> FindUsbDevice(const fs::path& device, const fs::path& sysRoot) {
    std::error_code ec;
    fs::path dir = fs::canonical(device, ec);
    const fs::path root = fs::canonical(sysRoot, ec);
    // fs::canonical returns an empty path on failure, so a missing device or root ends the search
    // here.
    if (dir.empty() || root.empty())
        return std::nullopt;
    fs::path below;
    for (int depth = 0; depth <= kMaxUsbDepth && IsWithin(dir, root) && dir != root; ++depth) {
        if (fs::exists(dir / "idVendor", ec))
            return UsbPlace{dir, below};
        below = dir;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

// The whole text must be hex and at most 0xFFFF: "0403" gives 0x0403, while "04x3" or "10000" give
// 0, the same value a non-USB entry carries.
std::uint16_t ReadHexId(const fs::path& file) {
    const auto text = ReadAttribute(file);
    if (!text || text->empty())
        return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, 16);
    return *end == '\0' && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
}

// The attribute is parsed as hex, so "01" gives 1. An empty interface path, where the device
// folder itself held idVendor, gives -1 without reading anything.
int ReadInterfaceNumber(const fs::path& interfaceDir) {
    if (interfaceDir.empty())
        return -1;
    const auto text = ReadAttribute(interfaceDir / "bInterfaceNumber");
    if (!text || text->empty())
        return -1;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, 16);
    return *end == '\0' && value <= 0xFF ? static_cast<int>(value) : -1;
}

// The latency timer sits on the usb-serial port the tty hangs from, or one level up when the
// tty has a class folder of its own; never above the USB device itself.
int ReadLatencyTimer(const fs::path& device, const fs::path& usbDevice) {
    // Climbs from the canonical device folder and stops before reaching the USB device. The first
    // folder that has a latency_timer file decides the result: malformed text there gives -1
    // rather than searching further up. Example: "16\n" trims to "16", which gives 16.
    std::error_code ec;
    fs::path dir = fs::canonical(device, ec);
    for (int depth = 0; !ec && depth <= kMaxUsbDepth && !dir.empty() && dir != usbDevice;
         ++depth, dir = dir.parent_path()) {
        const auto text = ReadAttribute(dir / "latency_timer");
        if (!text)
            continue;
        char* end = nullptr;
        const long value = std::strtol(text->c_str(), &end, 10);
        return !text->empty() && *end == '\0' && value >= 0 && value <= 255 ? static_cast<int>(value)
                                                                            : -1;
    }
    return -1;
}

// Adapters of the same model get their serial number, and ports of one adapter their
// interface, in the description.
void TellAlike(std::vector<CPortEntry>& list) {
    // Suffixes are gathered in a first pass and appended in a second, so every comparison sees the
    // unchanged descriptions. Example: two ports of one dual adapter with description D, the same
    // serial S and interfaces 0 and 1 become "D (interface 0)" and "D (interface 1)". Two single
    // adapters D with serials A and B become "D (serial A)" and "D (serial B)".
    std::vector<std::string> suffix(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CPortEntry& a = list[i];
        if (!a.m_bUsb || a.m_strDescription.empty())
            continue;
        bool serialDiffers = false;
        bool serialShared = false;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const CPortEntry& b = list[j];
            if (j == i || !b.m_bUsb || b.m_strDescription != a.m_strDescription)
                continue;
            (b.m_strSerialNumber == a.m_strSerialNumber ? serialShared : serialDiffers) = true;
        }
        if (serialDiffers && !a.m_strSerialNumber.empty())
            suffix[i] += "serial " + a.m_strSerialNumber;
        if (serialShared && a.m_nInterface >= 0)
            suffix[i] += (suffix[i].empty() ? "" : ", ") + std::string("interface ") +
                         std::to_string(a.m_nInterface);
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!suffix[i].empty())
            list[i].m_strDescription += " (" + suffix[i] + ")";
}

// AT_EACCESS checks with the effective user and group IDs, and both read and write must be
// granted. Nothing is opened.
bool MayOpen(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

// rfind at position 0 tests for a prefix. Manufacturer "Acme" with product "Acme Link" gives "Acme
// Link"; with product "Link" it gives "Acme Link"; with an empty product it gives "Acme". An empty
// manufacturer returns the product, which may itself be empty.
std::string UsbDescription(const fs::path& usbDevice) {
    const std::string manufacturer = ReadAttribute(usbDevice / "manufacturer").value_or("");
    const std::string product = ReadAttribute(usbDevice / "product").value_or("");
    if (manufacturer.empty() || product.rfind(manufacturer, 0) == 0)
        return product;
    if (product.empty())
        return manufacturer;
    return manufacturer + " " + product;
}

// ttyS2 before ttyS10.
auto NaturalKey(const std::string& name) {
    // Splits the name into its non-digit prefix and its trailing digits. The key (prefix, digit
    // count, digits) ranks shorter numbers first: ttyS2 gives (ttyS, 1, "2") and ttyS10 gives
    // (ttyS, 2, "10").
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    const std::string number = name.substr(digits);
    return std::make_tuple(name.substr(0, digits), number.size(), number);
}

// Runs after TellAlike, which skips entries whose description is empty, so these fallbacks never
// get a suffix. A trailing " (...)" is cut only when it is not at the start and the text ends in
// ')': "Sim A (pty)" becomes "Sim A".
void Tidy(CPortEntry& entry) {
    if (entry.m_strDisplayName.empty())
        entry.m_strDisplayName = entry.m_strPortName;
    if (!entry.m_strDescription.empty())
        return;
    entry.m_strDescription = entry.m_strDisplayName;
    const std::string& text = entry.m_strDescription;
    const std::size_t open = text.find(" (");
    if (open != std::string::npos && open > 0 && text.back() == ')')
        entry.m_strDescription.erase(open);
}

} // namespace

CPortList::CPortList(fs::path sysRoot, fs::path devRoot, std::optional<fs::path> registryDir,
                     std::string lockDirectory)
    : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot)),
      m_registryDir(std::move(registryDir)), m_strLockDirectory(std::move(lockDirectory)) {}

// Opens and lets go at once; on a real port that may pulse the modem lines, which is why the
// Connection dialog lists without probing.
bool CPortList::CanOpen(const std::string& path) const {
    // Checks access first, so that a node the user may not use is never opened. O_NONBLOCK keeps
    // open from waiting for carrier, and O_NOCTTY keeps the port from becoming the controlling
    // terminal. Only a ClaimPort result of 0 counts as free; its detail text is dropped.
    if (!MayOpen(path))
        return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string detail;
    const bool free = ClaimPort(fd, path, m_strLockDirectory, detail) == 0;
    ::close(fd);
    return free;
}

// Every link under /dev/serial/by-id names the node it points to; the first by name wins.
void CPortList::AddStableNames(std::vector<CPortEntry>& list) const {
    // A missing by-id folder sets ec, so the loop never runs and no entry gets a stable name.
    const fs::path byId = m_devRoot / "serial" / "by-id";
    std::error_code ec;
    std::vector<fs::path> links;
    for (fs::directory_iterator it(byId, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        links.push_back(it->path());
    // Links are sorted and a named entry is skipped, so the first link by name to a node keeps it.
    // fs::equivalent compares the files themselves, and an error in it counts as no match.
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links) {
        const fs::path node = fs::canonical(link, ec);
        if (ec)
            continue;
        for (auto& entry : list) {
            if (!entry.m_strStableName.empty())
                continue;
            std::error_code same;
            if (fs::equivalent(node, entry.m_strDevicePath, same) && !same)
                entry.m_strStableName = link.string();
        }
    }
}

// The order matters. A sysfs failure aborts before anything else runs. Access is checked on the
// display name, because that is the path OpenPort gets. TellAlike must precede Tidy, since it
// skips the empty descriptions that Tidy fills.
bool CPortList::EnumeratePorts(std::vector<CPortEntry>& list, bool probe) {
    list.clear();
    m_strError.clear();
    try {
        if (!ListSysfsPorts(list)) {
            list.clear();
            return false;
        }
        CSimPortRegistry registry(m_registryDir.value_or(CSimPortRegistry::DefaultDirectory()));
        for (auto& entry : registry.ReadEntries())
            list.push_back(std::move(entry));
        AddStableNames(list);
        for (auto& entry : list)
            entry.m_bMayOpen = MayOpen(entry.m_strDisplayName);
        if (probe)
            std::erase_if(list, [this](const CPortEntry& entry) {
                return !CanOpen(entry.m_strDisplayName);
            });
        TellAlike(list);
        for (auto& entry : list)
            Tidy(entry);
        return true;
    } catch (const std::exception& error) {
        list.clear();
        m_strError = std::string("Could not list the serial ports: ") + error.what();
        return false;
    }
}

// An error while iterating, even partway through, ends the loop with ec set and returns false;
// EnumeratePorts then empties the list. Names are sorted naturally before any of them is read.
bool CPortList::ListSysfsPorts(std::vector<CPortEntry>& list) {
    const fs::path classDir = m_sysRoot / "class" / "tty";
    std::error_code ec;
    fs::directory_iterator it(classDir, ec);
    std::vector<std::string> names;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) {
        m_strError = "Could not read " + classDir.string() + " (" + ec.message() + ")";
        return false;
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return NaturalKey(a) < NaturalKey(b);
    });
    for (const auto& name : names)
        if (auto entry = ReadSysfsPort(name))
            list.push_back(std::move(*entry));
    return true;
}

std::optional<CPortEntry> CPortList::ReadSysfsPort(const std::string& name) const {
    const fs::path ttyDir = m_sysRoot / "class" / "tty" / name;
    const fs::path device = ttyDir / "device";
    const fs::path node = m_devRoot / name;
    std::error_code ec;
    // Virtual terminals and pseudo-terminals have no device behind them.
    if (!fs::exists(device, ec) || IsPlaceholderUart(ttyDir))
        return std::nullopt;
    // symlink_status makes a dangling symlink still count as an existing node.
    if (!fs::exists(fs::symlink_status(node, ec)))
        return std::nullopt;

    CPortEntry entry;
    entry.m_strDevicePath = node.string();
    entry.m_strPortName = name;
    entry.m_strDisplayName = node.string();
    // Non-USB ports keep IDs of 0, an interface and latency of -1, and an empty description, which
    // Tidy later fills from the display name.
    if (const auto usb = FindUsbDevice(device, m_sysRoot)) {
        entry.m_bUsb = true;
        entry.m_strDescription = UsbDescription(usb->device);
        entry.m_nVendorId = ReadHexId(usb->device / "idVendor");
        entry.m_nProductId = ReadHexId(usb->device / "idProduct");
        entry.m_strSerialNumber = ReadAttribute(usb->device / "serial").value_or("");
        entry.m_nInterface = ReadInterfaceNumber(usb->interface);
        entry.m_nLatencyTimerMs = ReadLatencyTimer(device, usb->device);
    }
    return entry;
}
