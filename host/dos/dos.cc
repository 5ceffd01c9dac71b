// Dos: opening, closing, binary access and the fault seam of the DOS file services; its other
// groups of operations are in the sources dos.h names.
#include "host/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/os/io.h"

namespace host {

int Dos::IoResult() {
  int r = io_result_;
  io_result_ = 0;
  return r;
}

// Replaces whatever was pending, so an operation must test Busy() first to keep an earlier error.
bool Dos::Fail(int error) {
  io_result_ = error;
  return false;
}

bool Dos::FailErrno(int err, bool writing) {
  return Fail(DosErrorFromErrno(err, writing ? IoDirection::kWrite : IoDirection::kRead));
}

// Counts the operation under kAny and under its own kind, then compares the plan with the counter
// of fault_.only. With only = kWrite and fail_at = 2, the calls open, write, write bring that
// counter to 0, 1, 2, and the second write fails.
bool Dos::InjectFault(FileOp kind) {
  ++op_counts_[static_cast<int>(FileOp::kAny)];
  if (kind != FileOp::kAny) ++op_counts_[static_cast<int>(kind)];
  const bool counted = fault_.only == FileOp::kAny || fault_.only == kind;
  const long n = op_counts_[static_cast<int>(fault_.only)];
  if (counted && n == fault_.hold_at) HoldForTest();
  if (fault_.fail_at <= 0) return false;
  bool fail = false;
  if (counted && n == fault_.fail_at) {
    fail = true;
    fault_fired_ = true;
  } else if (fault_.persistent && fault_fired_) {
    // Once a persistent plan has fired, operations of every kind fail, also those that fault_.only
    // leaves out.
    fail = true;
  } else if (fault_.persistent && counted && n > fault_.fail_at) {
    fail = true;  // the plan was set after the count had passed fail_at
  }
  if (fail) Fail(fault_.error);
  return fail;
}

void Dos::HoldForTest() {
  char byte = 'h';
  // A signal must not end the hold early, so EINTR is retried; another error, or end of file on
  // the read, does end it.
  while (write(fault_.hold_reached, &byte, 1) < 0 && errno == EINTR) {
  }
  while (read(fault_.hold_release, &byte, 1) < 0 && errno == EINTR) {
  }
}

namespace {

// Only regular files are files to the DOS machine; a FIFO or a device would block or act.
bool RegularOrAbsent(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

void CloseQuietly(File& f) {
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
}

}  // namespace

bool Dos::OpenFile(File& f, std::string_view name, int flags, bool text, bool writable) {
  if (Busy()) return false;
  CloseQuietly(f);
  f = File{};
  f.name = std::string(name);
  f.text = text;
  f.writable = writable;
  if (name.empty()) return Fail(kErrFileNotFound);
  bool exists = false;
  unsigned mode = 0;
  if (!ResolveForFile(name, f.host_path, exists, &mode)) return false;
  bool creating = (flags & O_CREAT) != 0;
  if (!exists && !creating) return Fail(kErrFileNotFound);
  // What the name is, through a link at its end: without one, the look that found it told.
  struct stat st;
  // The mode comes from lstat. That of a plain file is used as it stands, while a link or an
  // unknown mode (0) goes to stat, which overwrites it. For a dangling link stat fails, found
  // stays false and the open itself reports the error.
  st.st_mode = mode;
  const bool found =
      exists && ((mode != 0 && !S_ISLNK(mode)) || stat(f.host_path.c_str(), &st) == 0);
  if (found && !S_ISREG(st.st_mode)) return Fail(kErrAccessDenied);
  // One that the DOS machine would show with the read-only attribute: nobody may write it.
  if (writable && found && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return Fail(kErrAccessDenied);
  }
  // Comes after the name and attribute checks, so an open that they refuse is not counted.
  if (InjectFault(FileOp::kOpen)) return false;
  int fd = OpenRegular(f.host_path, flags, found);
  // On a read-only file system an existing file still opens for reading, and WriteAll then refuses
  // the writes. Flags that create or empty are excluded, as they ask for a change at once.
  if (fd < 0 && errno == EROFS && exists && (flags & (O_CREAT | O_TRUNC)) == 0) {
    fd = OpenRegular(f.host_path, O_RDONLY, found);
    f.write_protected = fd >= 0;
  }
  if (fd < 0) return FailErrno(errno);
  f.fd = fd;
  return true;
}

int Dos::OpenRegular(const std::string& path, int flags, bool seen_regular) {
  if (!seen_regular && !RegularOrAbsent(path)) {
    errno = EACCES;
    return -1;
  }
  // Not waiting in open: a FIFO put there meanwhile is seen below instead of blocking.
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    if (errno == ENXIO) errno = EACCES;  // a FIFO without a reader, a device without a driver
    return -1;
  }
  struct stat st;
  // Looks at the opened descriptor, since the path may lead elsewhere by now. errno is set after
  // close, which can change it.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // waits in reads and writes again
  return fd;
}

bool Dos::OpenText(File& f, std::string_view name) {
  return OpenFile(f, name, O_RDONLY, true, false);
}

bool Dos::CreateText(File& f, std::string_view name) {
  return OpenFile(f, name, O_WRONLY | O_CREAT | O_TRUNC, true, true);
}

bool Dos::OpenBinary(File& f, std::string_view name, Access access) {
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  return OpenFile(f, name, flags, false, access != Access::kRead);
}

bool Dos::CreateBinary(File& f, std::string_view name) {
  return OpenFile(f, name, O_RDWR | O_CREAT | O_TRUNC, false, true);
}

bool Dos::CreateTextLocked(File& f, std::string_view name, FileLock& lock) {
  Unlock(lock);
  if (!OpenFile(f, name, O_WRONLY | O_CREAT, true, true)) return false;
  auto give_up = [&] {
    CloseQuietly(f);
    Unlock(lock);
    return false;
  };
  if (!TakeLock(f.fd, LockWait::kRefuse, &lock.stays_here)) return give_up();
  lock.fd = fcntl(f.fd, F_DUPFD_CLOEXEC, 3);  // the lock belongs to the open file, not to fd
  // The emptying counts as a write, apart from the kOpen already counted in OpenFile.
  if (InjectFault(FileOp::kWrite)) return give_up();
  if (ftruncate(f.fd, 0) != 0) {
    FailErrno(errno, true);
    return give_up();
  }
  return true;
}

bool Dos::Close(File& f) {
  if (Busy()) return false;
  if (f.fd < 0) return Fail(kErrFileNotOpen);
  // A planned fault returns before anything is changed, so f is still open after it.
  if (InjectFault(FileOp::kClose)) return false;
  int fd = f.fd;
  f.fd = -1;
  f.buffer.clear();
  f.pos = 0;
  // f is already marked closed, so a failure here cannot lead to a second close of a reused
  // descriptor number. EINTR passes as success: on Linux the descriptor is gone by then.
  if (close(fd) != 0 && errno != EINTR) return FailErrno(errno, f.writable);
  return true;
}

bool Dos::CheckReadable(File& f, bool text) {
  if (Busy()) return false;
  if (f.fd < 0) return Fail(kErrFileNotOpen);
  if (text && (!f.text || f.writable)) return Fail(kErrNotOpenForInput);
  if (!text && f.text) return Fail(kErrFileNotOpen);
  return true;
}

bool Dos::CheckWritable(File& f, bool text) {
  if (Busy()) return false;
  if (f.fd < 0) return Fail(kErrFileNotOpen);
  if (!f.writable) return Fail(kErrNotOpenForOutput);
  if (text != f.text) return Fail(kErrFileNotOpen);
  return true;
}

bool Dos::WriteAll(File& f, const char* data, size_t count) {
  if (f.write_protected) return FailErrno(EROFS, true);
  return WriteFd(f.fd, data, count);
}

bool Dos::WriteFd(int fd, const char* data, size_t count) {
  if (InjectFault(FileOp::kWrite)) {
    // The error is already pending; this only leaves the torn write on the disk. Of eight bytes
    // four go out, of a single byte none.
    if (fault_.short_write && count > 1) host::WriteAll(fd, std::string_view(data, count / 2));
    return false;
  }
  if (!host::WriteAll(fd, std::string_view(data, count))) return FailErrno(errno, true);
  return true;
}

bool Dos::Sync(File& f) {
  if (Busy()) return false;
  if (f.fd < 0) return Fail(kErrFileNotOpen);
  if (InjectFault(FileOp::kWrite)) return false;
  // EINVAL and EROFS mean that this descriptor does not support syncing, so they do not count as a
  // failure to write.
  if (fsync(f.fd) != 0 && errno != EINVAL && errno != EROFS) return FailErrno(errno, true);
  return true;
}

size_t Dos::BlockRead(File& f, void* data, size_t count) {
  if (!CheckReadable(f, false)) return 0;
  if (InjectFault(FileOp::kRead)) return 0;
  char* p = static_cast<char*>(data);
  size_t got = 0;
  while (got < count) {
    ssize_t n = read(f.fd, p + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailErrno(errno);
      // The bytes already read are returned with the error pending, so the count alone does not
      // tell a failure from a short file.
      return got;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

bool Dos::ReadRecord(File& f, void* data, size_t count) {
  size_t got = BlockRead(f, data, count);
  // Keeps the read's own error, or one pending before the call, from being replaced by the one for
  // a short record.
  if (Busy()) return false;
  if (got < count) return Fail(kErrReadPastEnd);
  return true;
}

bool Dos::BlockWrite(File& f, const void* data, size_t count) {
  if (!CheckWritable(f, false)) return false;
  return WriteAll(f, static_cast<const char*>(data), count);
}

bool Dos::Seek(File& f, long offset) {
  if (Busy()) return false;
  if (f.fd < 0) return Fail(kErrFileNotOpen);
  if (f.text) return Fail(kErrFileNotOpen);
  if (InjectFault(FileOp::kSeek)) return false;
  // An offset beyond the end is not refused: lseek allows it, and a read there gets 0 bytes.
  if (offset < 0) return Fail(kErrReadPastEnd);
  if (lseek(f.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return FailErrno(errno);
  return true;
}

// Gives -1 on failure, as 0 is the size of an empty file. It is not counted as a file operation,
// so no fault plan hits it.
long Dos::FileSize(File& f) {
  if (Busy()) return -1;
  if (f.fd < 0) {
    Fail(kErrFileNotOpen);
    return -1;
  }
  struct stat st;
  if (fstat(f.fd, &st) != 0) {
    FailErrno(errno);
    return -1;
  }
  return static_cast<long>(st.st_size);
}

}  // namespace host
