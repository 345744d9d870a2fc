/*
 * Appends a time-stamped text line per frame or note to a log file opened in the constructor.
 * Incoming encodes a parsed frame, while Outgoing takes the bytes as written. Both render through
 * CTraceLine's body format, then Line adds the time and writes the line, with any note on a line
 * of its own after it.
 */
#include "sim/FrameLog.h"

#include "comm/Trace/CTraceLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace dspsim {
namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as for any new file

bool IsRegular(const struct stat& st, const std::string& path, std::string& error) {
    if (S_ISREG(st.st_mode)) {
        return true;
    }
    error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a regular file"
                                        : ": not a regular file (a device, FIFO or socket)");
    return false;
}

} // namespace

FrameLog::FrameLog(const std::string& path) {
    // Looked at before opening: opening some devices has effects of its own.
    struct stat st {};
    // A path that does not exist yet fails stat and goes on to open with O_CREAT; only an existing
    // path that is not a regular file is refused here.
    if (::stat(path.c_str(), &st) == 0 && !IsRegular(st, path, m_error)) {
        return;
    }
    // O_NONBLOCK keeps a FIFO from blocking the open, and the fstat below checks what was actually
    // opened.
    FileDescriptor fd(::open(path.c_str(),
                             O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                             kNewFileMode));
    if (!fd.IsOpen()) {
        m_error = path + ": " + std::strerror(errno);
        return;
    }
    if (::fstat(fd.Get(), &st) != 0) {
        m_error = path + ": " + std::strerror(errno);
        return;
    }
    // Otherwise fd closes when it leaves scope and m_fd stays closed, so IsOpen() is false and
    // m_error says why.
    if (IsRegular(st, path, m_error)) {
        m_fd = std::move(fd);
    }
}

std::string FrameLog::Describe(bool toDevice, std::span<const std::uint8_t> frame) {
    std::string text;
    CTraceLine::AppendBody(text, toDevice ? TraceDirection::ToDevice : TraceDirection::FromDevice,
                           TraceKind::Frame, frame);
    return text;
}

void FrameLog::Incoming(const SimFrame& frame, std::string_view note) {
    Line(Describe(true, frame.Encode()));
    if (!note.empty()) {
        Note(note);
    }
}

void FrameLog::Outgoing(std::span<const std::uint8_t> wire, std::string_view note) {
    Line(Describe(false, wire));
    if (!note.empty()) {
        Note(note);
    }
}

void FrameLog::Note(std::string_view text) {
    Line(std::string("--- ").append(text));
}

void FrameLog::Line(std::string_view text) {
    std::string line;
    CTraceLine::AppendTime(line, CTraceLine::NowMicros());
    line += ' ';
    line += text;
    line += '\n';
    // A log that cannot be written must not stop the simulator; what is lost is lost.
    std::string_view rest = line;
    // Loops because write may take only part of the line; EINTR retries, while an error or a zero
    // count drops the rest.
    while (m_fd.IsOpen() && !rest.empty()) {
        const ssize_t n = ::write(m_fd.Get(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace dspsim
