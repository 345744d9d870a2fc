#pragma once

#include <string>

// Looks for a display server that answers before Qt starts: Qt's platform plugins abort the
// process with a misleading "reinstalling may fix this" when the display does not answer.
class DisplayProbe {
public:
    // Empty when a display answers or Qt is asked for a platform that needs none (offscreen,
    // vnc, ...); otherwise what went wrong, for the operator.
    static std::string Problem();

private:
    static bool XAnswers(const char* display);
    static bool WaylandAnswers(const char* socketName);
};
