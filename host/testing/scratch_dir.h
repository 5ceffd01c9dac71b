// The scratch directory of the tests: a fresh empty directory for one test, one fixture or one
// run, removed with everything in it when it goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::testing {

struct ScratchOptions {
  /// Made the working directory while it lives; the old one comes back at the end.
  bool working_directory = false;
  /// The start of its name, to tell whose it is should one be left behind.
  std::string prefix = "qxtest";
  /// Where it is made; "" for the temporary directory ($TMPDIR, else /tmp).
  std::string parent = "";
};

class ScratchDir {
 public:
  explicit ScratchDir(const ScratchOptions& options = {});
  /// Gives back permissions a test took away, so that all of it can go, and removes it.
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// Its real path (no link on the way), so that it compares with what programs resolve.
  const std::string& path() const { return path_; }
  /// The host path of a name inside it.
  std::string File(std::string_view name) const;
  /// Writes a file inside it, making the directories on the way.
  void Write(std::string_view name, std::string_view bytes) const;
  /// A file's bytes, "" when there is none.
  std::string Read(std::string_view name) const;
  /// Whether the name is there (a dangling link is).
  bool Exists(std::string_view name) const;
  /// The names at its top, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
  std::string old_cwd_;  // the working directory to go back to; "" when it was not entered
};

/// Writes a file at a host path, making the directories on the way.
void WriteFile(const std::string& path, std::string_view bytes);
/// A file's bytes, "" when there is none.
std::string ReadFile(const std::string& path);
/// The names in a directory, sorted; none when it cannot be read.
std::vector<std::string> NamesIn(const std::string& dir);

}  // namespace host::testing
