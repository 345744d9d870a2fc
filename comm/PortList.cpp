#include "comm/PortList.h"

#include "comm/SimPortRegistry.h"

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
constexpr std::size_t kMaxAttributeBytes = 4096;

std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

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
    if (const auto type = ReadAttribute(ttyDir / "type"))
        return *type == "0";
    if (const auto port = ReadAttribute(ttyDir / "port"))
        return std::strtoul(port->c_str(), nullptr, 0) == 0;
    return false;
}

bool IsWithin(const fs::path& path, const fs::path& root) {
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

std::optional<fs::path> FindUsbDevice(const fs::path& device, const fs::path& sysRoot) {
    std::error_code ec;
    fs::path dir = fs::canonical(device, ec);
    const fs::path root = fs::canonical(sysRoot, ec);
    if (dir.empty() || root.empty())
        return std::nullopt;
    for (int depth = 0; depth <= kMaxUsbDepth && IsWithin(dir, root) && dir != root; ++depth) {
        if (fs::exists(dir / "idVendor", ec))
            return dir;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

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
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    const std::string number = name.substr(digits);
    return std::make_tuple(name.substr(0, digits), number.size(), number);
}

bool CanOpen(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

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

CPortList::CPortList(fs::path sysRoot, fs::path devRoot, std::optional<fs::path> registryDir)
    : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot)),
      m_registryDir(std::move(registryDir)) {}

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
        if (probe)
            std::erase_if(list,
                          [](const CPortEntry& entry) { return !CanOpen(entry.m_strDisplayName); });
        for (auto& entry : list)
            Tidy(entry);
        return true;
    } catch (const std::exception& error) {
        list.clear();
        m_strError = std::string("Could not list the serial ports: ") + error.what();
        return false;
    }
}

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
    if (!fs::exists(fs::symlink_status(node, ec)))
        return std::nullopt;

    CPortEntry entry;
    entry.m_strDevicePath = node.string();
    entry.m_strPortName = name;
    entry.m_strDisplayName = node.string();
    if (const auto usb = FindUsbDevice(device, m_sysRoot)) {
        entry.m_bUsb = true;
        entry.m_strDescription = UsbDescription(*usb);
    }
    return entry;
}
