#pragma once

#include "comm/Serial/SerialErrors.h"

#include <string>

// Where UUCP-style lock files of serial ports live (LCK..ttyUSB0 holding the owner's pid).
inline constexpr const char* kDefaultLockDirectory = "/var/lock";

// Lock file names a program may have used for device: after its canonical node
// (/dev/pts/3 gives LCK..pts_3) and after the name it was opened by, when that differs.
std::string UucpLockName(const std::string& devicePath);

// Whether another live process holds the port open on fd (device is the path it was opened
// by): through TIOCEXCL (which root's open ignores), an exclusive flock, or a UUCP lock file in
// lockDirectory. On success this process holds the flock itself, so a second opener is
// refused while fd stays open. A lock of a process that has died never refuses. Returns
// ERROR_SUCCESS or ERROR_SHARING_VIOLATION (another error when flock itself fails), with the
// reason in detail.
LONG ClaimPort(int fd, const std::string& device, const std::string& lockDirectory,
               std::string& detail);

// True for the slave side of a pseudo-terminal, whose exclusive flag outlives every descriptor
// (the master keeps the terminal), so a holder that dies would leave it set.
bool IsPseudoTerminal(int fd);
