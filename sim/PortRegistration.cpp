/*
 * Keeps one <pid>.port entry in the registry directory. Publish renders the text with Contents and
 * swaps it in by rename, setting m_published only on success. Remove, which the destructor also
 * runs, deletes the entry only when it was published.
 */
#include "sim/PortRegistration.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace dspsim {

PortRegistration::PortRegistration(std::filesystem::path directory, std::string devicePath)
    : m_directory(std::move(directory)),
      m_file(m_directory / (std::to_string(::getpid()) + ".port")),
      m_devicePath(std::move(devicePath)) {}

PortRegistration::~PortRegistration() {
    Remove();
}

std::string PortRegistration::Contents(const std::string& devicePath, int pid,
                                       const std::vector<std::uint8_t>& ids) {
    std::string list;
    for (const std::uint8_t id : ids) {
        // A comma goes only between IDs: {1, 5} gives "1,5", and an empty list leaves the
        // parentheses empty.
        list += (list.empty() ? "" : ",") + std::to_string(id);
    }
    const std::string p = std::to_string(pid);
    return "path=" + devicePath + "\nname=dspsim-" + p + "\ndescription=DSP simulator (IDs " +
           list + ")\npid=" + p + "\n";
}

bool PortRegistration::Publish(const std::vector<std::uint8_t>& ids, std::string& error) {
    const std::string text = Contents(m_devicePath, ::getpid(), ids);
    // The temporary name does not end in ".port", so the listing never reads it half written.
    std::string temp = (m_directory / ("." + std::to_string(::getpid()) + ".tmp.XXXXXX")).string();
    // mkstemp replaces the XXXXXX in place, which is why temp is a mutable string. The file sits
    // in the same directory, so rename replaces the entry in one step.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot register the port in " + m_directory.string() + ": " + std::strerror(errno);
        return false;
    }
    // A short write counts as failure, so a truncated entry is never renamed into place and the
    // temporary file is unlinked instead.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(temp.c_str(), m_file.c_str()) != 0) {
        error = "cannot register the port as " + m_file.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    m_published = true;
    return true;
}

void PortRegistration::Remove() {
    if (m_published) {
        ::unlink(m_file.c_str());
        m_published = false;
    }
}

} // namespace dspsim
