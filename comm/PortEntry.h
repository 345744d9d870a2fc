#pragma once

#include <string>

// One serial port as the Connection dialog lists it.
struct CPortEntry {
    std::string m_strDevicePath;  // node that opens the device, e.g. /dev/ttyUSB0
    std::string m_strPortName;    // kernel name (ttyUSB0) or the simulator's name
    std::string m_strDisplayName; // shown in the list and handed to OpenPort: an openable path
    bool m_bUsb = false;          // the port belongs to a USB device
    std::string m_strDescription;

    bool operator==(const CPortEntry&) const = default;
};
