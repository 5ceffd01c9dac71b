#include "host/dos/file_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

namespace {

// One byte far beyond anything the suite's files hold: where locks are mandatory (SMB without
// Unix extensions), a reader such as the label program is never kept from the file's bytes.
constexpr off_t kLockByte = off_t{1} << 30;

// statfs's f_type of the file systems whose locks are looked at.
constexpr long kFuseMagic = 0x65735546;
constexpr long kNfsMagic = 0x6969;
constexpr long kCifsMagic = static_cast<long>(0xFF534D42);
constexpr long kSmb2Magic = static_cast<long>(0xFE534D42);

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  while (true) {
    size_t at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

bool HasOption(std::string_view options, std::string_view wanted) {
  for (std::string_view o : Split(options, ',')) {
    if (o == wanted) return true;
  }
  return false;
}

// What a failed lock call's errno means: another holder, or a file system without locks.
LockOutcome LockOutcomeFromErrno(int err) {
  return err == EAGAIN || err == EACCES ? LockOutcome::kHeldElsewhere : LockOutcome::kNoLocks;
}

}  // namespace

LockOutcome LockOpenFile(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockByte;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return LockOutcome::kLocked;
  return LockOutcomeFromErrno(errno);
}

bool FindMount(std::string_view mountinfo, unsigned major, unsigned minor, MountInfo& mount) {
  const std::string device = std::to_string(major) + ":" + std::to_string(minor);
  for (std::string_view line : Split(mountinfo, '\n')) {
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::vector<std::string_view> f = Split(line, ' ');
    if (f.size() < 10 || f[2] != device) continue;
    size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    if (dash + 3 >= f.size()) continue;
    mount.fs_type = std::string(f[dash + 1]);
    mount.options = std::string(f[5]) + "," + std::string(f[dash + 3]);
    return true;
  }
  return false;
}

bool LocksStayHere(long statfs_type, const MountInfo& mount) {
  const std::string_view type = mount.fs_type;
  if (statfs_type == kFuseMagic || type.starts_with("fuse")) return true;
  if (statfs_type == kNfsMagic || type == "nfs" || type == "nfs4") {
    // local_lock=flock keeps only flock() locks here; record locks still reach the server.
    return HasOption(mount.options, "nolock") || HasOption(mount.options, "local_lock=posix") ||
           HasOption(mount.options, "local_lock=all");
  }
  if (statfs_type == kCifsMagic || statfs_type == kSmb2Magic || type == "cifs" || type == "smb3") {
    return HasOption(mount.options, "nobrl");
  }
  return false;
}

std::string LocksStayHereOn(int fd) {
  struct statfs fs;
  struct stat st;
  if (fstatfs(fd, &fs) != 0 || fstat(fd, &st) != 0) return {};
  const long type = static_cast<long>(fs.f_type);
  // Only these are worth reading the mount table for.
  if (type != kFuseMagic && type != kNfsMagic && type != kCifsMagic && type != kSmb2Magic) {
    return {};
  }
  std::string table;
  if (FILE* f = std::fopen("/proc/self/mountinfo", "re")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) table.append(buf, n);
    std::fclose(f);
  }
  MountInfo mount;
  if (!FindMount(table, major(st.st_dev), minor(st.st_dev), mount)) {
    mount.fs_type = type == kFuseMagic ? "fuse" : type == kNfsMagic ? "nfs" : "cifs";
  }
  return LocksStayHere(type, mount) ? mount.fs_type : std::string();
}

}  // namespace host
