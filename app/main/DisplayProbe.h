#pragma once

#include <memory>
#include <string>

struct xcb_connection_t;

// Looks for a display server that answers before Qt starts: Qt's platform plugins abort the
// process with a misleading "reinstalling may fix this" when the display does not answer.
class DisplayProbe {
public:
    // Empty when a display answers or Qt is asked for a platform that needs none (offscreen,
    // vnc, ...); otherwise what went wrong, for the operator. The X connection that answered
    // stays open until Release: a server that resets when its last client leaves (a fresh Xvfb)
    // would otherwise be resetting just as Qt connects, and Qt aborts then.
    std::string Problem();
    // Call once Qt holds its own connection.
    void Release() { m_x.reset(); }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const;
    };
    bool XAnswers(const char* display);
    static bool WaylandAnswers(const char* socketName);

    std::unique_ptr<xcb_connection_t, Disconnect> m_x;
};
