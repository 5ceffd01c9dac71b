// A scratch directory that is the working directory while a test runs.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace host::testing {

class ScratchDir {
 public:
  ScratchDir() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) != nullptr) old_ = buf;
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/qxdos.XXXXXX";
    char* made = mkdtemp(tmpl.data());
    char* real = made != nullptr ? realpath(made, nullptr) : nullptr;
    if (real != nullptr) {
      path_ = real;
      free(real);
    }
    if (chdir(path_.c_str()) != 0) path_.clear();
  }
  ~ScratchDir() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) {
    }
    std::error_code ec;
    // Give back permissions taken away by a test so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink()) chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string old_;
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool RunningAsRoot() { return geteuid() == 0; }

/// Runs fn as the unprivileged user nobody (65534) in a child process when the tests run as
/// root, who may write read-only files and into read-only directories; directly otherwise.
/// Returns what fn returns (0..255), or -1 when the child could not become nobody.
inline int AsUnprivileged(const std::function<int()>& fn) {
  if (!RunningAsRoot()) return fn();
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0) {
      _exit(255);
    }
    _exit(fn() & 0xFF);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

}  // namespace host::testing
