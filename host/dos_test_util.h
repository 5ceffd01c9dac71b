// A scratch directory that is the working directory while a test runs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace host::testing
