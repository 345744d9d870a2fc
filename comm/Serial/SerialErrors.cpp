/*
 * Translates an errno value into the Windows-style codes of SerialErrors.h, grouping related
 * errnos under one code and falling back to ERROR_GEN_FAILURE.
 */
#include "comm/Serial/SerialErrors.h"

#include <cerrno>

LONG ErrnoToSerialError(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
    case ENOTTY:
        return ERROR_INVALID_HANDLE;
    // EWOULDBLOCK equals EAGAIN on Linux, so any would-block result also becomes a sharing
    // violation.
    case EBUSY:
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_IO_DEVICE;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    default:
        return ERROR_GEN_FAILURE;
    }
}
