// Dos (dos.h): locks, a file one program at a time may work on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "host/dos/dos.h"
#include "host/dos/file_locks.h"
#include "host/os/clock.h"

namespace host {

namespace {

constexpr long kLockRetryMs = 10;

void SleepMs(long ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000};
  nanosleep(&ts, nullptr);  // a signal ends it early: the next try comes sooner
}

bool SameInode(int fd, const std::string& path) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

FileLock::~FileLock() {
  if (fd >= 0) close(fd);
}

bool Dos::TakeLock(int fd, LockWait wait, std::string* stays_here) {
  if (InjectFault(FileOp::kLock)) return false;
  const int64_t deadline = NowMs() + kSaveLockWaitMs;
  LockOutcome outcome;
  while ((outcome = LockOpenFile(fd)) == LockOutcome::kHeldElsewhere && wait == LockWait::kSave &&
         NowMs() < deadline) {
    SleepMs(kLockRetryMs);
  }
  // A file system without locks: the lock is a guard, not a new way to fail.
  if (outcome == LockOutcome::kHeldElsewhere) return Fail(kErrSharingViolation);
  if (stays_here != nullptr) {
    *stays_here = outcome == LockOutcome::kLocked ? LocksStayHereOn(fd) : std::string();
  }
  return true;
}

int Dos::OpenLocked(const std::string& path, int flags, bool lock, LockWait wait,
                    std::string* stays_here) {
  for (int attempt = 0;; ++attempt) {
    if (InjectFault(FileOp::kOpen)) return -1;
    int fd = OpenRegular(path, flags);
    if (fd < 0) {
      FailErrno(errno, (flags & O_ACCMODE) != O_RDONLY);
      return -1;
    }
    if (!lock) return fd;
    if (!TakeLock(fd, wait, stays_here)) {
      close(fd);
      return -1;
    }
    // A lock on a file that another program renamed away meanwhile guards nothing.
    if (SameInode(fd, path) || attempt >= 10) return fd;
    close(fd);
  }
}

bool Dos::Lock(std::string_view name, FileLock& lock, LockWait wait) {
  if (Busy()) return false;
  Unlock(lock);
  if (name.empty()) return Fail(kErrFileNotFound);
  std::string path;
  bool exists = false;
  if (!ResolveForFile(name, path, exists)) return false;
  if (!exists) return Fail(kErrFileNotFound);
  lock.fd = OpenLocked(path, O_RDWR, true, wait, &lock.stays_here);
  if (lock.fd < 0 && PeekIoResult() == kErrWriteProtected) {
    IoResult();  // a write-protected disk: nobody writes the file, there is nothing to guard
    return true;
  }
  return lock.fd >= 0;
}

void Dos::Unlock(FileLock& lock) {
  if (lock.fd >= 0) close(lock.fd);
  lock.fd = -1;
  lock.stays_here.clear();
}

}  // namespace host
