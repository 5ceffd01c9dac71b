// Failing a chosen file operation, so that tests can see every way a program's files can fail.
#pragma once

#include "host/dos/errors.h"

namespace host {

/// The kinds of file operation, for counting them and failing one of a kind.
enum class FileOp {
  kAny,
  kOpen,       // open, create, create a replacement
  kRead,       // block and record reads, each refill of a text file's buffer
  kWrite,      // every write, Sync
  kClose,      // close, and each step of committing a replacement
  kSeek,       // Seek
  kDirectory,  // Erase, MkDir, ChDir, SetCurrentDrive
  kLock,       // taking a lock
};

/// Fault injection: the file operation numbered fail_at (counting from 1 since the Dos was
/// made, over operations of kind `only`) fails with `error`, and so does every later one (of any
/// kind) when `persistent`. Counted are the calls that reach the file system: a call refused
/// before (bad name, missing file, a pending result) does not count. A failing operation
/// changes nothing on the disk, except a failing write with `short_write`, which writes half of
/// its bytes first. Typical use: run once, read FileOperationCount(), then run again failing
/// each operation in turn.
struct FaultPlan {
  long fail_at = -1;
  int error = kErrDiskFull;
  bool persistent = false;
  bool short_write = false;  // a failing write writes half of its bytes first
  FileOp only = FileOp::kAny;
  /// Holding a run at one step instead of failing it: operation hold_at (of kind `only`) first
  /// writes one byte to hold_reached, then waits for one byte on hold_release (the test's
  /// pipes), and then goes on as usual, so that another station can run meanwhile.
  long hold_at = -1;
  int hold_reached = -1;
  int hold_release = -1;

  /// Operation k (of kind `only`) fails once.
  static FaultPlan FailCall(long k, int error, FileOp only = FileOp::kAny) {
    FaultPlan p;
    p.fail_at = k;
    p.error = error;
    p.only = only;
    return p;
  }
  /// Operation k (of kind `only`) and every operation after it fail.
  static FaultPlan FailFrom(long k, int error, FileOp only = FileOp::kAny) {
    FaultPlan p = FailCall(k, error, only);
    p.persistent = true;
    return p;
  }
  /// Operation k (of kind `only`) waits for the test, as above, and nothing fails.
  static FaultPlan HoldAt(long k, FileOp only, int reached, int release) {
    FaultPlan p;
    p.hold_at = k;
    p.only = only;
    p.hold_reached = reached;
    p.hold_release = release;
    return p;
  }
};

}  // namespace host
