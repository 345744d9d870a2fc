/*
 * Checks, before Qt starts, whether the display server named by the environment accepts a client:
 * X by a full xcb handshake whose connection is kept in m_x, Wayland by connecting to its Unix
 * socket and closing it at once. Problem picks which to try from QT_QPA_PLATFORM and turns a
 * failure into a message for the operator.
 */
#include "app/main/DisplayProbe.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Treats an unset and an empty variable alike, so an empty DISPLAY counts as not set.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

void DisplayProbe::Disconnect::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

bool DisplayProbe::XAnswers(const char* display) {
    // A full handshake, so a server that refuses our credentials counts as not answering too.
    m_x.reset(xcb_connect(display, nullptr));
    // When this fails, resetting frees the errored connection through Disconnect, so m_x is left
    // empty unless the server answered.
    const bool ok = xcb_connection_has_error(m_x.get()) == 0;
    if (!ok)
        m_x.reset();
    return ok;
}

bool DisplayProbe::WaylandAnswers(const char* socketName) {
    std::string path = socketName;
    // socketName comes from Env, so it is never empty here; a relative name is resolved under
    // XDG_RUNTIME_DIR, and without that variable there is nothing to try.
    if (path.front() != '/') {
        const char* runtimeDir = Env("XDG_RUNTIME_DIR");
        if (runtimeDir == nullptr)
            return false;
        path = std::string(runtimeDir) + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Keeps room for the terminating null that the memcpy copies along with the path.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only whether connect succeeds counts; nothing is exchanged with the compositor.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

std::string DisplayProbe::Problem() {
    const char* platform = Env("QT_QPA_PLATFORM");
    const std::string_view wanted = platform != nullptr ? platform : "";
    // Matched by prefix, so a platform name followed by further text still selects that server.
    const bool wantsX = wanted.starts_with("xcb");
    const bool wantsWayland = wanted.starts_with("wayland");
    if (!wanted.empty() && !wantsX && !wantsWayland)
        return {}; // offscreen, minimal, vnc, eglfs...: Qt needs no display server

    const char* x = Env("DISPLAY");
    const char* wayland = Env("WAYLAND_DISPLAY");
    // X is tried first unless Wayland is asked for.
    if (!wantsWayland && x != nullptr && XAnswers(x))
        return {};
    if (!wantsX && wayland != nullptr && WaylandAnswers(wayland))
        return {};

    if (x == nullptr && wayland == nullptr)
        return "no display found (DISPLAY and WAYLAND_DISPLAY are not set).";
    // With DISPLAY=:1 set and no answer, the message reads "the display does not answer
    // (DISPLAY=:1).".
    std::string problem = "the display does not answer (";
    if (x != nullptr)
        problem += std::string("DISPLAY=") + x;
    if (wayland != nullptr)
        problem += std::string(x != nullptr ? ", " : "") + "WAYLAND_DISPLAY=" + wayland;
    return problem + ").";
}
