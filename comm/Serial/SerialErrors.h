#pragma once

// Error codes of the serial layer. The callers were written against the Windows codes, so the
// layer keeps their names and values and maps errno onto them.
using LONG = long;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_GEN_FAILURE = 31;
inline constexpr LONG ERROR_SHARING_VIOLATION = 32;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_IO_DEVICE = 1117;
inline constexpr LONG ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr LONG ERROR_ALREADY_INITIALIZED = 1247;
inline constexpr LONG ERROR_TIMEOUT = 1460;
inline constexpr LONG E_INVALIDARG = static_cast<LONG>(0x80070057);

// Maps an errno value onto the codes above (ERROR_GEN_FAILURE when nothing closer fits).
LONG ErrnoToSerialError(int err);
