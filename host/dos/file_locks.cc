#include "host/dos/file_locks.h"

#include <fcntl.h>

#include <cerrno>

namespace host {

namespace {

// One byte far beyond anything the suite's files hold: where locks are mandatory (SMB without
// Unix extensions), a reader such as the label program is never kept from the file's bytes.
constexpr off_t kLockByte = off_t{1} << 30;

}  // namespace

LockOutcome LockOutcomeFromErrno(int err) {
  return err == EAGAIN || err == EACCES ? LockOutcome::kHeldElsewhere : LockOutcome::kNoLocks;
}

LockOutcome LockOpenFile(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockByte;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return LockOutcome::kLocked;
  return LockOutcomeFromErrno(errno);
}

}  // namespace host
