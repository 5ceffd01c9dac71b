// An open file of the DOS file services, and a lock on one.
#pragma once

#include <cstddef>
#include <string>

namespace host {

enum class Access { kRead, kWrite, kReadWrite };

/// An open file: binary (blocks and records) or text (DOS line rules).
struct File {
  int fd = -1;
  bool text = false;
  bool writable = false;
  // Opened for writing on a read-only medium: as on a write-protected disk, the open works and
  // every write fails with the critical error.
  bool write_protected = false;
  std::string name;       // as given by the program
  std::string host_path;  // what it resolved to
  // Text reading: a buffer over the file; `at_end` once Ctrl-Z or the physical end is reached.
  std::string buffer;
  size_t pos = 0;
  bool at_end = false;
};

/// An exclusive lock on a file, held through a descriptor of its own so that it outlasts the
/// File it was taken with, until Unlock or the end of the program. The lock guards against the
/// suite's programs here and on other machines sharing the disk; fd is -1 when there is none.
struct FileLock {
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  int fd = -1;
  /// The file system's kind ("fuse.sshfs", "nfs") when its locks stay on this machine, so
  /// that a station elsewhere on the same share is not kept out; empty otherwise.
  std::string stays_here;
};

/// How a lock that another program holds is met: refused at once (a program working on the
/// file, such as another station's run), or waited for a while (another station's save of the
/// file, which lasts milliseconds).
enum class LockWait { kRefuse, kSave };

}  // namespace host
