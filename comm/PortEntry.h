#pragma once

#include <cstdint>
#include <string>

// One serial port as the Connection dialog lists it.
struct CPortEntry {
    std::string m_strDevicePath;  // node that opens the device, e.g. /dev/ttyUSB0
    std::string m_strPortName;    // kernel name (ttyUSB0) or the simulator's name
    std::string m_strDisplayName; // shown in the list and handed to OpenPort: an openable path
    bool m_bUsb = false;          // the port belongs to a USB device
    std::string m_strDescription;
    // The name under /dev/serial/by-id that stays the same when the adapter comes back as
    // another ttyUSBn; empty where there is none.
    std::string m_strStableName;
    std::uint16_t m_nVendorId = 0; // USB IDs, 0 when not a USB port
    std::uint16_t m_nProductId = 0;
    std::string m_strSerialNumber;
    int m_nInterface = -1;  // USB interface of a device with several ports; -1 when unknown
    bool m_bMayOpen = true; // this user has read and write access to the node
    bool m_bSimulator = false; // a running simulator registered it
    // How long an FTDI adapter holds received bytes before passing them on (its latency_timer,
    // in ms); -1 where the adapter has none.
    int m_nLatencyTimerMs = -1;

    bool operator==(const CPortEntry&) const = default;
};
