/*
 * Makes a uniquely named directory, gives access to files below it and removes the tree in the
 * destructor. The constructor settles path_ once, and the methods build host paths from it and
 * pass them to the free functions at the end, which work on paths of any origin. Entering the
 * directory is optional; old_cwd_ is filled only then and tells the destructor whether to go back.
 */
#include "host/testing/scratch_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host::testing {
namespace fs = std::filesystem;

ScratchDir::ScratchDir(const ScratchOptions& options) {
  std::string parent = options.parent;
  if (parent.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset, or the directory would be made at the root.
    parent = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  // mkdtemp replaces the six X's in place, so made holds the finished name afterwards.
  std::string made = parent + "/" + options.prefix + ".XXXXXX";
  if (mkdtemp(made.data()) == nullptr) throw std::runtime_error("cannot make " + made);
  // Given a null buffer, realpath allocates the result, which is why it is freed here. If it
  // fails, the unresolved name serves, and free accepts the null.
  char* real = realpath(made.c_str(), nullptr);
  path_ = real != nullptr ? real : made;
  free(real);
  if (options.working_directory) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(path_.c_str()) != 0) {
      throw std::runtime_error("cannot enter " + path_);
    }
    old_cwd_ = cwd;
  }
}

ScratchDir::~ScratchDir() {
  if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
    // The directory goes all the same; the next test sets its own.
  }
  std::error_code ec;
  // Removing an entry needs write and search permission on its directory. Each directory gets its
  // owner permissions back before increment descends into it, so one with mode 0000 can still be
  // walked. Links are skipped because the change would reach their targets, perhaps outside the
  // tree.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(path_, ec);
}

std::string ScratchDir::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void ScratchDir::Write(std::string_view name, std::string_view bytes) const {
  WriteFile(File(name), bytes);
}

std::string ScratchDir::Read(std::string_view name) const { return ReadFile(File(name)); }

bool ScratchDir::Exists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(fs::symlink_status(File(name), ec));
}

std::vector<std::string> ScratchDir::Names() const { return NamesIn(path_); }

void WriteFile(const std::string& path, std::string_view bytes) {
  const fs::path p(path);
  // A bare name such as "a.txt" has no parent, and there is then no directory to make.
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed as well, so this check covers both open and write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // On an error the iterator equals the end, so the loop is skipped and the list stays empty.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace host::testing
