// Dos (dos.h): locks, a file one program at a time may work on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/dos/dos.h"
#include "host/dos/file_locks.h"

namespace host {

namespace {

bool SameInode(int fd, const std::string& path) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

FileLock::~FileLock() {
  if (fd >= 0) close(fd);
}

bool Dos::TakeLock(int fd) {
  if (InjectFault(FileOp::kLock)) return false;
  // A file system without locks: the lock is a guard, not a new way to fail.
  if (LockOpenFile(fd) == LockOutcome::kHeldElsewhere) return Fail(kErrSharingViolation);
  return true;
}

int Dos::OpenLocked(const std::string& path, int flags, bool lock) {
  for (int attempt = 0;; ++attempt) {
    if (InjectFault(FileOp::kOpen)) return -1;
    int fd = OpenRegular(path, flags);
    if (fd < 0) {
      FailErrno(errno, (flags & O_ACCMODE) != O_RDONLY);
      return -1;
    }
    if (!lock) return fd;
    if (!TakeLock(fd)) {
      close(fd);
      return -1;
    }
    // A lock on a file that another program renamed away meanwhile guards nothing.
    if (SameInode(fd, path) || attempt >= 10) return fd;
    close(fd);
  }
}

bool Dos::Lock(std::string_view name, FileLock& lock) {
  if (Busy()) return false;
  Unlock(lock);
  if (name.empty()) return Fail(kErrFileNotFound);
  std::string path;
  bool exists = false;
  if (!ResolveForFile(name, path, exists)) return false;
  if (!exists) return Fail(kErrFileNotFound);
  lock.fd = OpenLocked(path, O_RDWR, true);
  if (lock.fd < 0 && PeekIoResult() == kErrWriteProtected) {
    IoResult();  // a write-protected disk: nobody writes the file, there is nothing to guard
    return true;
  }
  return lock.fd >= 0;
}

void Dos::Unlock(FileLock& lock) {
  if (lock.fd >= 0) close(lock.fd);
  lock.fd = -1;
}

}  // namespace host
