// Dos (dos.h): replacing a user's file whole: a new file beside it, renamed over it once it is on
// the disk, or the file rewritten in place where no file can be made beside it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>

#include "host/dos/dos.h"
#include "host/dos/file_locks.h"
#include "host/dos/names.h"
#include "host/os/signals.h"

namespace host {

namespace {

using names::DirName;
using names::FollowLinks;

constexpr char kTemporaryMark[] = ".qx";  // .NAME.qxPID-N-R beside NAME
// Where locks are missing, a temporary this old is taken for one a killed run left.
constexpr time_t kStaleAfterSeconds = 600;

std::string TemporaryPrefix(const std::string& target) {
  return "." + names::BaseName(target) + kTemporaryMark;
}

void SyncDirectory(const std::string& dir, int& error) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // nothing to sync through
  if (fsync(fd) != 0 && errno != EINVAL) error = errno;
  close(fd);
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether an entry beside the target is one of our temporaries for it: the prefix, then
// three numbers joined by "-".
bool IsTemporaryFor(const std::string& entry, const std::string& prefix) {
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  std::string_view rest(entry);
  rest.remove_prefix(prefix.size());
  for (int i = 0; i < 3; ++i) {
    size_t dash = i < 2 ? rest.find('-') : rest.size();
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash))) return false;
    rest.remove_prefix(i < 2 ? dash + 1 : dash);
  }
  return true;
}

// Temporaries for the target that a killed run (SIGKILL, a power cut) left: a live one is
// locked by the run writing it; where locks are missing, an old one is taken for stale.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string dir = DirName(target);
  const std::string prefix = TemporaryPrefix(target);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    if (!IsTemporaryFor(e->d_name, prefix)) continue;
    std::string path = dir + "/" + e->d_name;
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      LockOutcome lock = LockOpenFile(fd);
      if (lock == LockOutcome::kLocked ||
          (lock == LockOutcome::kNoLocks && time(nullptr) - st.st_mtime > kStaleAfterSeconds)) {
        stale.push_back(path);
      }
    }
    close(fd);
  }
  closedir(d);
  for (const std::string& path : stale) unlink(path.c_str());
}

// A new file beside the target, locked while it lives so that no other run takes it for
// stale; -1 with errno when none can be made.
int CreateTemporary(const std::string& target, long& serial, std::string& temp) {
  static std::mt19937 rng{std::random_device{}()};
  const std::string base = DirName(target) + "/" + TemporaryPrefix(target);
  for (int attempt = 0;; ++attempt) {
    temp = base + std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" +
           std::to_string(rng() % 100000);
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      LockOpenFile(fd);
      struct stat a, b;
      // Removed by another run's clean-up before the lock was there: make another.
      if (fstat(fd, &a) == 0 && stat(temp.c_str(), &b) == 0 && a.st_ino == b.st_ino) return fd;
      close(fd);
      errno = EEXIST;
    }
    if (errno != EEXIST || attempt > 100) return -1;
  }
}

// A temporary that cannot be made for want of a writable directory (or of a name short enough)
// leaves rewriting the file in place, as DOS always did.
bool NoRoomBeside(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG;
}

}  // namespace

bool Dos::WriteBeside(const std::string& target, int temp_fd, const std::string& temp,
                      std::string_view bytes) {
  // The temporary's lock lives in a descriptor of its own until the temporary is renamed or
  // removed: closed before the rename, it would look stale to another station's clean-up.
  int lock_fd = fcntl(temp_fd, F_DUPFD_CLOEXEC, 3);
  auto fail = [&](int err) {
    if (err != 0) FailErrno(err, true);
    if (temp_fd >= 0) close(temp_fd);
    unlink(temp.c_str());
    if (lock_fd >= 0) close(lock_fd);
    return false;
  };
  if (!WriteFd(temp_fd, bytes.data(), bytes.size())) return fail(0);
  if (InjectFault(FileOp::kClose)) return fail(0);
  if (fsync(temp_fd) != 0 && errno != EINVAL) return fail(errno);
  // The old file's mode and owner; a new file's mode as the umask allows.
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    // Where we may not give the file away, it keeps our owner (and the group if allowed).
    if (fchown(temp_fd, st.st_uid, st.st_gid) != 0) {
      (void)!fchown(temp_fd, static_cast<uid_t>(-1), st.st_gid);
    }
    if (fchmod(temp_fd, st.st_mode & 07777) != 0) return fail(errno);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(temp_fd, 0666 & ~mask) != 0) return fail(errno);
  }
  if (InjectFault(FileOp::kClose)) return fail(0);
  int fd = temp_fd;
  temp_fd = -1;
  if (close(fd) != 0 && errno != EINTR) return fail(errno);
  if (InjectFault(FileOp::kClose)) return fail(0);
  if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  if (lock_fd >= 0) close(lock_fd);
  if (InjectFault(FileOp::kClose)) return false;
  int error = 0;
  SyncDirectory(DirName(target), error);
  if (error != 0) return FailErrno(error, true);
  return true;
}

ReplaceResult Dos::RewriteInPlace(int fd, std::string_view bytes) {
  // Only the old bytes that the new ones cover (and the byte after them) are kept, to put back
  // should the rewrite fail part way: the old tail stays on the disk until the new bytes are.
  struct stat st;
  if (InjectFault(FileOp::kRead)) return ReplaceResult::kCreateFailed;
  if (fstat(fd, &st) != 0) {
    FailErrno(errno);
    return ReplaceResult::kCreateFailed;
  }
  const size_t old_size = static_cast<size_t>(st.st_size);
  const bool shrinks = bytes.size() < old_size;
  std::string old(std::min(old_size, bytes.size() + 1), '\0');
  for (size_t got = 0; got < old.size();) {
    ssize_t n = pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0)
        FailErrno(errno);
      else
        Fail(kErrReadPastEnd);  // shortened meanwhile by another name of it
      return ReplaceResult::kCreateFailed;
    }
    got += static_cast<size_t>(n);
  }
  // Until the old tail is cut, a Ctrl-Z after the new bytes ends the file for every reader of
  // DOS text; the suite's records are read no further than their own length.
  std::string with(bytes);
  if (shrinks) with += '\x1a';
  // The bytes at the start, on the disk before the file is cut to size (when cut is asked).
  auto put = [&](std::string_view what, size_t size, bool cut) {
    if (lseek(fd, 0, SEEK_SET) < 0) return FailErrno(errno, true);
    if (!WriteFd(fd, what.data(), what.size())) return false;
    if (InjectFault(FileOp::kWrite)) return false;
    if (fsync(fd) != 0 && errno != EINVAL) return FailErrno(errno, true);
    if (!cut) return true;
    if (InjectFault(FileOp::kWrite)) return false;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) return FailErrno(errno, true);
    if (fsync(fd) != 0 && errno != EINVAL) return FailErrno(errno, true);
    return true;
  };
  if (put(with, bytes.size(), shrinks)) return ReplaceResult::kReplaced;
  const int error = IoResult();
  // Once the old tail is cut, the file is whole new: there is nothing left to put back.
  struct stat now;
  const bool tail_cut = fstat(fd, &now) == 0 && static_cast<size_t>(now.st_size) < old_size;
  if (!tail_cut) put(old, old_size, true);  // what grew is cut back too
  IoResult();
  io_result_ = error;
  return ReplaceResult::kWriteFailed;
}

ReplaceResult Dos::ReplaceFile(std::string_view name, std::string_view bytes,
                               const FileLock* held) {
  if (Busy()) return ReplaceResult::kCreateFailed;
  if (name.empty()) {
    Fail(kErrFileNotFound);
    return ReplaceResult::kCreateFailed;
  }
  std::string target;
  bool exists = false;
  if (!ResolveForFile(name, target, exists)) return ReplaceResult::kCreateFailed;
  target = FollowLinks(target);
  // The signals that end a program wait while the file is replaced, so that they never leave a
  // temporary or a half-rewritten file behind. (Ctrl-C only sets a flag, looked at later.)
  SignalsHeld signals_held(kEndingSignals);
  int old_fd = -1;
  bool in_place = false;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      Fail(kErrAccessDenied);
      return ReplaceResult::kCreateFailed;
    }
    // Opened for writing as DOS opens it: only the file's own permission counts.
    old_fd = OpenLocked(target, O_RDWR, held == nullptr || held->fd < 0, LockWait::kSave);
    if (old_fd < 0) return ReplaceResult::kCreateFailed;
    in_place = fstat(old_fd, &st) == 0 && st.st_nlink > 1;  // its other names keep it
  }
  RemoveStaleTemporaries(target);
  ReplaceResult result = ReplaceResult::kReplaced;
  if (!in_place) {
    std::string temp;
    int temp_fd = -1;
    if (InjectFault(FileOp::kOpen)) {
      result = ReplaceResult::kCreateFailed;
    } else if ((temp_fd = CreateTemporary(target, replace_serial_, temp)) >= 0) {
      if (!WriteBeside(target, temp_fd, temp, bytes)) result = ReplaceResult::kWriteFailed;
    } else if (old_fd >= 0 && NoRoomBeside(errno)) {
      in_place = true;
    } else {
      FailErrno(errno == ENOENT ? ENOTDIR : errno, true);
      result = ReplaceResult::kCreateFailed;
    }
  }
  if (in_place) result = RewriteInPlace(old_fd, bytes);
  if (old_fd >= 0) close(old_fd);
  return result;
}

}  // namespace host
