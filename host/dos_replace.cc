// Replacing a user's file whole: a new file beside it, renamed over it once it is on the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "host/dos.h"

namespace host {

namespace {

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for once symbolic links are followed (also a link to a file that does
// not exist yet), so that the link itself stays.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return path;
    std::string target(buf, static_cast<size_t>(n));
    path = target[0] == '/' ? target : DirName(path) + "/" + target;
  }
  return path;
}

void SyncDirectory(const std::string& dir, int& error) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // nothing to sync through
  if (fsync(fd) != 0 && errno != EINVAL) error = errno;
  close(fd);
}

}  // namespace

bool Dos::CreateReplacement(File& f, std::string_view name, bool text) {
  if (Busy()) return false;
  if (f.fd >= 0) close(f.fd);
  f = File{};
  f.name = std::string(name);
  f.text = text;
  f.writable = true;
  if (name.empty()) return Fail(kErrFileNotFound);
  std::string target;
  bool exists = false;
  int error = 0;
  if (!Resolve(name, target, &exists, &error)) {
    return Fail(error == kErrInvalidDrive ? kErrPathNotFound : error);
  }
  target = FollowLinks(target);
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(kErrAccessDenied);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Fail(kErrAccessDenied);
  }
  if (InjectFault(FileOp::kOpen)) return false;
  static std::mt19937 rng{std::random_device{}()};
  std::string dir = DirName(target);
  for (int attempt = 0;; ++attempt) {
    std::string temp = dir + "/." + BaseName(target) + ".qx" + std::to_string(getpid()) + "-" +
                       std::to_string(++replace_serial_) + "-" + std::to_string(rng() % 100000);
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      f.fd = fd;
      f.host_path = temp;
      f.replace_target = target;
      return true;
    }
    if (errno != EEXIST || attempt > 100) return FailErrno(errno == ENOENT ? ENOTDIR : errno, true);
  }
}

bool Dos::CommitReplacement(File& f) {
  if (f.replace_target.empty()) return Close(f);
  if (Busy()) {
    AbandonReplacement(f);
    return false;
  }
  if (f.fd < 0) return Fail(kErrFileNotOpen);
  auto fail = [&](int err) {
    AbandonReplacement(f);
    return FailErrno(err, true);
  };
  if (InjectFault(FileOp::kClose)) {
    AbandonReplacement(f);
    return false;
  }
  if (fsync(f.fd) != 0 && errno != EINVAL) return fail(errno);
  // The old file's mode and owner; a new file's mode as the umask allows.
  struct stat st;
  if (stat(f.replace_target.c_str(), &st) == 0) {
    // Where we may not give the file away, it keeps our owner (and the group if allowed).
    if (fchown(f.fd, st.st_uid, st.st_gid) != 0) {
      (void)!fchown(f.fd, static_cast<uid_t>(-1), st.st_gid);
    }
    if (fchmod(f.fd, st.st_mode & 07777) != 0) return fail(errno);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(f.fd, 0666 & ~mask) != 0) return fail(errno);
  }
  if (InjectFault(FileOp::kClose)) {
    AbandonReplacement(f);
    return false;
  }
  int fd = f.fd;
  f.fd = -1;
  if (close(fd) != 0 && errno != EINTR) return fail(errno);
  if (InjectFault(FileOp::kClose)) {
    AbandonReplacement(f);
    return false;
  }
  if (rename(f.host_path.c_str(), f.replace_target.c_str()) != 0) return fail(errno);
  std::string dir = DirName(f.replace_target);
  f.host_path = f.replace_target;
  f.replace_target.clear();
  if (InjectFault(FileOp::kClose)) return false;
  int error = 0;
  SyncDirectory(dir, error);
  if (error != 0) return FailErrno(error, true);
  return true;
}

void Dos::AbandonReplacement(File& f) {
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  if (!f.replace_target.empty()) {
    unlink(f.host_path.c_str());
    f.host_path.clear();
    f.replace_target.clear();
  }
}

}  // namespace host
