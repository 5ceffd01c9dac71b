// DOS and run-time error numbers, the values of the pending I/O result and of fatal reports.
#pragma once

namespace host {

constexpr int kErrNone = 0;
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyOpenFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrSharingViolation = 32;  // a file another program holds locked
constexpr int kErrNotEnoughMemory = 8;
constexpr int kErrBadFormat = 11;  // program file that cannot be run
constexpr int kErrInvalidDrive = 15;
constexpr int kErrGeneralFailure = 31;
constexpr int kErrReadPastEnd = 100;
constexpr int kErrDiskFull = 101;
constexpr int kErrFileNotOpen = 103;
constexpr int kErrNotOpenForInput = 104;
constexpr int kErrNotOpenForOutput = 105;
constexpr int kErrInvalidNumber = 106;
// Critical errors: 150 plus the system's critical-error number.
constexpr int kErrWriteProtected = 150;
constexpr int kErrDriveNotReady = 152;
constexpr int kErrCrc = 154;
constexpr int kErrSectorNotFound = 158;
constexpr int kErrWriteFault = 160;
constexpr int kErrReadFault = 161;
constexpr int kErrHardwareFailure = 162;

/// Which way data moved when a host call failed (an I/O error is a read or a write fault).
enum class IoDirection { kRead, kWrite };

/// The DOS error number for an errno value of a failed host call.
int DosErrorFromErrno(int err, IoDirection direction = IoDirection::kRead);

}  // namespace host
