// Locks on open files shared by stations: open-file-description record locks, which hold across
// the machines of a network file system that supports them (NFSv4, SMB).
#pragma once

namespace host {

enum class LockOutcome { kLocked, kHeldElsewhere, kNoLocks };

/// Takes the suite's exclusive lock on an open file (fd open for writing), without waiting. The
/// lock belongs to the open file: it lasts while any descriptor of it stays open.
LockOutcome LockOpenFile(int fd);
/// What a failed lock call's errno means: another holder, or a file system without locks.
LockOutcome LockOutcomeFromErrno(int err);

}  // namespace host
