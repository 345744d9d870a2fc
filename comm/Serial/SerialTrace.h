#pragma once

#include <functional>
#include <string_view>

// One diagnostic line per failure of the serial layer. Goes to stderr unless a sink is set
// (the window may want the reason for its message box detail; tests collect the lines).
using SerialTraceSink = std::function<void(std::string_view line)>;

void SerialTrace(std::string_view line);
// Returns the previous sink; an empty sink restores stderr.
SerialTraceSink SetSerialTraceSink(SerialTraceSink sink);
