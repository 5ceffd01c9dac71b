// qxfault_preload: an LD_PRELOAD library that makes one file operation of a real program fail,
// to check the built programs the way the in-process sweeps check the DOS services.
//
// Counted are the calls below (locks among them) on names inside QXFAULT_DIR and on descriptors
// opened there (the loader, the terminal, terminfo and the shipped catalogues are left alone).
// Settings:
//   QXFAULT_DIR=DIR           the scratch directory (without it nothing is counted or failed)
//   QXFAULT_AT=K              operation K (from 1) fails; 0 or unset: nothing fails
//   QXFAULT_MODE=once|from    K alone fails, or K and every counted operation after it
//   QXFAULT_ERRNO=E           ENOSPC, EIO, EROFS, EACCES (or a number); default ENOSPC
//   QXFAULT_SHORT=1           a write at K writes half its bytes and returns that count
//   QXFAULT_COUNT_FILE=FILE   holds the number of operations counted so far
//   QXFAULT_LOG=FILE          one line per counted operation: number, call, name, and "ok",
//                             "FAILED" or "SHORT"
//   QXFAULT_HOLD=CALL:SUFFIX  holds the program at the first counted CALL (fcntl for a lock,
//                             rename, ...) on a name ending in SUFFIX, before it is made: it
//                             opens QXFAULT_HOLD_FIFO for reading (the test sees it held once
//                             it can open the FIFO for writing) and waits for a byte there
//   QXFAULT_HOLD_FIFO=FIFO    the FIFO of the hold
// Child programs (the label program started by runqx) are spared: LD_PRELOAD is taken out of
// the environment at start. A failing call changes nothing and returns -1 with errno set,
// except close, which releases the descriptor as Linux does when close reports an error.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))
#define MAX_TRACKED_FD 4096

static struct {
  int ready;
  char dir[PATH_MAX];
  size_t dir_len;
  long fail_at;
  int persistent;
  int error;
  int short_write;
  int count_fd;
  int log_fd;
  long count;
  int fired;
  char* fd_names[MAX_TRACKED_FD];  // names of the descriptors opened inside dir
  char hold_call[32];              // the hold's call, "" when there is none (or it was held)
  char hold_suffix[PATH_MAX];
  char hold_fifo[PATH_MAX];
} g = {.count_fd = -1, .log_fd = -1};

// The real functions, looked up on first use (other libraries' constructors may come first).
#define REAL(name, ret, ...)                                           \
  static ret (*real_##name)(__VA_ARGS__);                              \
  static ret (*get_##name(void))(__VA_ARGS__) {                        \
    if (!real_##name) *(void**)&real_##name = dlsym(RTLD_NEXT, #name); \
    return real_##name;                                                \
  }
REAL(open, int, const char*, int, ...)
REAL(openat, int, int, const char*, int, ...)
REAL(read, ssize_t, int, void*, size_t)
REAL(write, ssize_t, int, const void*, size_t)
REAL(pread, ssize_t, int, void*, size_t, off_t)
REAL(pwrite, ssize_t, int, const void*, size_t, off_t)
REAL(lseek, off_t, int, off_t, int)
REAL(fsync, int, int)
REAL(fdatasync, int, int)
REAL(close, int, int)
REAL(rename, int, const char*, const char*)
REAL(renameat, int, int, const char*, int, const char*)
REAL(renameat2, int, int, const char*, int, const char*, unsigned)
REAL(unlink, int, const char*)
REAL(unlinkat, int, int, const char*, int)
REAL(mkdir, int, const char*, mode_t)
REAL(mkdirat, int, int, const char*, mode_t)
REAL(rmdir, int, const char*)
REAL(ftruncate, int, int, off_t)
REAL(truncate, int, const char*, off_t)
REAL(fchmod, int, int, mode_t)
REAL(chmod, int, const char*, mode_t)
REAL(fchown, int, int, uid_t, gid_t)
REAL(chown, int, const char*, uid_t, gid_t)
REAL(chdir, int, const char*)
REAL(fcntl, int, int, int, ...)
REAL(fcntl64, int, int, int, ...)
#undef REAL

static int ErrorByName(const char* s) {
  if (!s || !*s) return ENOSPC;
  static const struct {
    const char* name;
    int value;
  } kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EROFS", EROFS}, {"EACCES", EACCES},
                {"EPERM", EPERM},   {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG}, {"ENXIO", ENXIO}};
  for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
    if (strcmp(s, kNames[i].name) == 0) return kNames[i].value;
  int n = atoi(s);
  return n > 0 ? n : ENOSPC;
}

static int OpenSideFile(const char* name) {
  if (!name || !*name) return -1;
  return get_open()(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

__attribute__((constructor)) static void Setup(void) {
  const char* dir = getenv("QXFAULT_DIR");
  if (dir && *dir) {
    if (!realpath(dir, g.dir)) snprintf(g.dir, sizeof g.dir, "%s", dir);
    g.dir_len = strlen(g.dir);
    while (g.dir_len > 1 && g.dir[g.dir_len - 1] == '/') g.dir[--g.dir_len] = '\0';
  }
  const char* at = getenv("QXFAULT_AT");
  g.fail_at = at ? atol(at) : 0;
  const char* mode = getenv("QXFAULT_MODE");
  g.persistent = mode && strcmp(mode, "from") == 0;
  g.error = ErrorByName(getenv("QXFAULT_ERRNO"));
  const char* shrt = getenv("QXFAULT_SHORT");
  g.short_write = shrt && strcmp(shrt, "1") == 0;
  g.count_fd = OpenSideFile(getenv("QXFAULT_COUNT_FILE"));
  g.log_fd = OpenSideFile(getenv("QXFAULT_LOG"));
  if (g.count_fd >= 0) get_write()(g.count_fd, "0\n", 2);
  const char* hold = getenv("QXFAULT_HOLD");
  const char* fifo = getenv("QXFAULT_HOLD_FIFO");
  const char* colon = hold ? strchr(hold, ':') : 0;
  if (colon && fifo && (size_t)(colon - hold) < sizeof g.hold_call) {
    memcpy(g.hold_call, hold, (size_t)(colon - hold));
    snprintf(g.hold_suffix, sizeof g.hold_suffix, "%s", colon + 1);
    snprintf(g.hold_fifo, sizeof g.hold_fifo, "%s", fifo);
  }
  unsetenv("LD_PRELOAD");
  g.ready = g.dir_len > 0;
}

// The hold: once, at the first call of its kind on a name with its suffix.
static void HoldIfAsked(const char* call, const char* name) {
  if (!g.hold_call[0] || !name || strcmp(call, g.hold_call) != 0) return;
  size_t n = strlen(name), k = strlen(g.hold_suffix);
  if (n < k || strcmp(name + n - k, g.hold_suffix) != 0) return;
  g.hold_call[0] = '\0';
  int fd = get_open()(g.hold_fifo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char byte;
  while (get_read()(fd, &byte, 1) < 0 && errno == EINTR) {
  }
  get_close()(fd);
}

// The absolute form of a name relative to dirfd (or the working directory); false when unknown.
static int FullName(int dirfd, const char* path, char* full, size_t size) {
  if (path[0] == '/') {
    snprintf(full, size, "%s", path);
    return 1;
  }
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD || dirfd < 0) {
    if (!getcwd(base, sizeof base)) return 0;
  } else if (dirfd < MAX_TRACKED_FD && g.fd_names[dirfd]) {
    snprintf(base, sizeof base, "%s", g.fd_names[dirfd]);
  } else {
    return 0;
  }
  snprintf(full, size, "%s/%s", base, path);
  return 1;
}

// Whether a name lies inside the scratch directory (or is that directory).
static int Inside(int dirfd, const char* path) {
  if (!g.ready || !path) return 0;
  char full[2 * PATH_MAX + 2];
  if (!FullName(dirfd, path, full, sizeof full)) return 0;
  return strncmp(full, g.dir, g.dir_len) == 0 && (full[g.dir_len] == '/' || full[g.dir_len] == 0);
}

static int Tracked(int fd) { return g.ready && fd > 2 && fd < MAX_TRACKED_FD && g.fd_names[fd]; }

static const char* FdName(int fd) { return fd >= 0 && fd < MAX_TRACKED_FD ? g.fd_names[fd] : 0; }

static void Track(int fd, int dirfd, const char* path) {
  if (fd <= 2 || fd >= MAX_TRACKED_FD) return;
  free(g.fd_names[fd]);
  char full[2 * PATH_MAX + 2];
  g.fd_names[fd] = FullName(dirfd, path, full, sizeof full) ? strdup(full) : strdup(path);
}

static void Untrack(int fd) {
  if (fd < 0 || fd >= MAX_TRACKED_FD) return;
  free(g.fd_names[fd]);
  g.fd_names[fd] = 0;
}

// Counts one operation; true when it is to fail. *short_now: it is the short write.
static int Count(const char* call, const char* name, int* short_now) {
  int saved = errno;
  HoldIfAsked(call, name);
  long k = ++g.count;
  int fail = 0;
  if (g.fail_at > 0 && k == g.fail_at) {
    fail = 1;
    g.fired = 1;
    if (short_now && g.short_write) *short_now = 1;
  } else if (g.persistent && g.fired) {
    fail = 1;
  }
  if (g.count_fd >= 0) {
    char buf[32];
    int n = snprintf(buf, sizeof buf, "%-20ld\n", k);
    get_pwrite()(g.count_fd, buf, (size_t)n, 0);
  }
  if (g.log_fd >= 0) {
    char line[PATH_MAX + 64];
    const char* what = !fail ? "ok" : (short_now && *short_now) ? "SHORT" : "FAILED";
    int n = snprintf(line, sizeof line, "%ld %s %s %s\n", k, call, name ? name : "?", what);
    if (n > (int)sizeof line - 1) n = (int)sizeof line - 1;
    get_write()(g.log_fd, line, (size_t)n);
  }
  errno = saved;
  return fail;
}

static int Refuse(void) {
  errno = g.error;
  return -1;
}

// Opening.
static int DoOpenAt(const char* call, int dirfd, const char* path, int flags, mode_t mode) {
  int inside = Inside(dirfd, path);
  if (inside && Count(call, path, 0)) return Refuse();
  int fd =
      dirfd == AT_FDCWD ? get_open()(path, flags, mode) : get_openat()(dirfd, path, flags, mode);
  if (inside && fd >= 0) Track(fd, dirfd, path);
  return fd;
}

static mode_t ModeArg(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

EXPORT int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return DoOpenAt("open", AT_FDCWD, path, flags, mode);
}
EXPORT int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return DoOpenAt("open", AT_FDCWD, path, flags, mode);
}
EXPORT int __open_2(const char* path, int flags) {
  return DoOpenAt("open", AT_FDCWD, path, flags, 0);
}
EXPORT int __open64_2(const char* path, int flags) {
  return DoOpenAt("open", AT_FDCWD, path, flags, 0);
}
EXPORT int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return DoOpenAt("openat", dirfd, path, flags, mode);
}
EXPORT int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return DoOpenAt("openat", dirfd, path, flags, mode);
}
EXPORT int __openat_2(int dirfd, const char* path, int flags) {
  return DoOpenAt("openat", dirfd, path, flags, 0);
}
EXPORT int __openat64_2(int dirfd, const char* path, int flags) {
  return DoOpenAt("openat", dirfd, path, flags, 0);
}
EXPORT int creat(const char* path, mode_t mode) {
  return DoOpenAt("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}
EXPORT int creat64(const char* path, mode_t mode) {
  return DoOpenAt("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

// Reading and writing.
EXPORT ssize_t read(int fd, void* buf, size_t count) {
  if (Tracked(fd) && Count("read", FdName(fd), 0)) return Refuse();
  return get_read()(fd, buf, count);
}
EXPORT ssize_t __read_chk(int fd, void* buf, size_t count, size_t buflen) {
  (void)buflen;
  return read(fd, buf, count);
}
EXPORT ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  if (Tracked(fd) && Count("pread", FdName(fd), 0)) return Refuse();
  return get_pread()(fd, buf, count, offset);
}
EXPORT ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  return pread(fd, buf, count, offset);
}

EXPORT ssize_t write(int fd, const void* buf, size_t count) {
  int short_now = 0;
  if (Tracked(fd) && Count("write", FdName(fd), &short_now)) {
    if (short_now && count > 1) return get_write()(fd, buf, count / 2);
    return Refuse();
  }
  return get_write()(fd, buf, count);
}
EXPORT ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  int short_now = 0;
  if (Tracked(fd) && Count("pwrite", FdName(fd), &short_now)) {
    if (short_now && count > 1) return get_pwrite()(fd, buf, count / 2, offset);
    return Refuse();
  }
  return get_pwrite()(fd, buf, count, offset);
}
EXPORT ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  return pwrite(fd, buf, count, offset);
}

EXPORT off_t lseek(int fd, off_t offset, int whence) {
  if (Tracked(fd) && Count("lseek", FdName(fd), 0)) return Refuse();
  return get_lseek()(fd, offset, whence);
}
EXPORT off_t lseek64(int fd, off_t offset, int whence) { return lseek(fd, offset, whence); }

EXPORT int fsync(int fd) {
  if (Tracked(fd) && Count("fsync", FdName(fd), 0)) return Refuse();
  return get_fsync()(fd);
}
EXPORT int fdatasync(int fd) {
  if (Tracked(fd) && Count("fdatasync", FdName(fd), 0)) return Refuse();
  return get_fdatasync()(fd);
}

EXPORT int close(int fd) {
  if (Tracked(fd)) {
    int fail = Count("close", FdName(fd), 0);
    Untrack(fd);
    int r = get_close()(fd);
    if (fail) return Refuse();
    return r;
  }
  return get_close()(fd);
}

// Locks: a failing lock call is one another station's lock refused, or a file system without
// locks (by the errno). Other fcntl commands pass.
static int IsLockCommand(int cmd) {
  return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
}
static int DoFcntl(int (*real)(int, int, ...), int fd, int cmd, va_list ap) {
  void* arg = va_arg(ap, void*);
  if (IsLockCommand(cmd) && Tracked(fd) && Count("fcntl", FdName(fd), 0)) return Refuse();
  return real(fd, cmd, arg);
}
EXPORT int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  int r = DoFcntl(get_fcntl(), fd, cmd, ap);
  va_end(ap);
  return r;
}
EXPORT int fcntl64(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  int r = DoFcntl(get_fcntl64() ? get_fcntl64() : get_fcntl(), fd, cmd, ap);
  va_end(ap);
  return r;
}

EXPORT int ftruncate(int fd, off_t length) {
  if (Tracked(fd) && Count("ftruncate", FdName(fd), 0)) return Refuse();
  return get_ftruncate()(fd, length);
}
EXPORT int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }
EXPORT int fchmod(int fd, mode_t mode) {
  if (Tracked(fd) && Count("fchmod", FdName(fd), 0)) return Refuse();
  return get_fchmod()(fd, mode);
}
EXPORT int fchown(int fd, uid_t owner, gid_t group) {
  if (Tracked(fd) && Count("fchown", FdName(fd), 0)) return Refuse();
  return get_fchown()(fd, owner, group);
}

// Names.
EXPORT int rename(const char* from, const char* to) {
  if ((Inside(AT_FDCWD, from) || Inside(AT_FDCWD, to)) && Count("rename", to, 0)) return Refuse();
  return get_rename()(from, to);
}
EXPORT int renameat(int fromfd, const char* from, int tofd, const char* to) {
  if ((Inside(fromfd, from) || Inside(tofd, to)) && Count("renameat", to, 0)) return Refuse();
  return get_renameat()(fromfd, from, tofd, to);
}
EXPORT int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
  if ((Inside(fromfd, from) || Inside(tofd, to)) && Count("renameat2", to, 0)) return Refuse();
  return get_renameat2()(fromfd, from, tofd, to, flags);
}
EXPORT int unlink(const char* path) {
  if (Inside(AT_FDCWD, path) && Count("unlink", path, 0)) return Refuse();
  return get_unlink()(path);
}
EXPORT int unlinkat(int dirfd, const char* path, int flags) {
  if (Inside(dirfd, path) && Count("unlinkat", path, 0)) return Refuse();
  return get_unlinkat()(dirfd, path, flags);
}
EXPORT int mkdir(const char* path, mode_t mode) {
  if (Inside(AT_FDCWD, path) && Count("mkdir", path, 0)) return Refuse();
  return get_mkdir()(path, mode);
}
EXPORT int mkdirat(int dirfd, const char* path, mode_t mode) {
  if (Inside(dirfd, path) && Count("mkdirat", path, 0)) return Refuse();
  return get_mkdirat()(dirfd, path, mode);
}
EXPORT int rmdir(const char* path) {
  if (Inside(AT_FDCWD, path) && Count("rmdir", path, 0)) return Refuse();
  return get_rmdir()(path);
}
EXPORT int truncate(const char* path, off_t length) {
  if (Inside(AT_FDCWD, path) && Count("truncate", path, 0)) return Refuse();
  return get_truncate()(path, length);
}
EXPORT int truncate64(const char* path, off_t length) { return truncate(path, length); }
EXPORT int chmod(const char* path, mode_t mode) {
  if (Inside(AT_FDCWD, path) && Count("chmod", path, 0)) return Refuse();
  return get_chmod()(path, mode);
}
EXPORT int chown(const char* path, uid_t owner, gid_t group) {
  if (Inside(AT_FDCWD, path) && Count("chown", path, 0)) return Refuse();
  return get_chown()(path, owner, group);
}
EXPORT int chdir(const char* path) {
  if (Inside(AT_FDCWD, path) && Count("chdir", path, 0)) return Refuse();
  return get_chdir()(path);
}
