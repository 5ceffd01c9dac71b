/*
 * Translates the errno of a failed host call into a DOS error number through one switch, without
 * any state. Several errno values share a number, and the direction matters for EIO alone.
 */
#include "host/dos/errors.h"

#include <cerrno>

namespace host {

int DosErrorFromErrno(int err, IoDirection direction) {
  switch (err) {
    case 0:
      return kErrNone;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ETXTBSY:
    case EBUSY:
      return kErrAccessDenied;
    case ENOMEM:
    case E2BIG:
      return kErrNotEnoughMemory;
    case ENOEXEC:
      return kErrBadFormat;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case EROFS:
      return kErrWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
      return kErrDriveNotReady;
    case EIO:
      return direction == IoDirection::kWrite ? kErrWriteFault : kErrReadFault;
    // Every errno not listed above ends here, so a new host failure gets 162 until it is given a
    // case.
    default:
      return kErrHardwareFailure;  // the critical "general failure"
  }
}

}  // namespace host
