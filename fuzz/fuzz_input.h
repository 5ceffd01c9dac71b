// Fuzz inputs for readers that take a file: the bytes go to a file in a private temporary
// directory, opened through the DOS services by its host path.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/dos/dos.h"
#include "host/testing/machine.h"
#include "host/testing/scratch_dir.h"

namespace fuzz {

/// The path of the process's scratch directory (made once, removed at exit).
inline const std::string& ScratchPath() {
  // In memory where there is such a file system: the programs sync what they replace.
  static const host::testing::ScratchDir dir(
      {.prefix = "qxfuzz", .parent = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : ""});
  return dir.path();
}

/// Writes the input as ScratchPath()/name and returns its host path.
inline std::string WriteInput(const uint8_t* data, size_t size, const char* name = "INPUT") {
  std::string path = ScratchPath() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
  return path;
}

/// Closes what a program left open on the scratch files: a program that ends through
/// ProgramExit leaves its files as they are (as on DOS), which a fuzzer's endless runs cannot.
inline void CloseScratchFiles() {
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return;
  std::vector<int> open_fds;
  while (dirent* e = readdir(d)) {
    char target[4096];
    std::string link = std::string("/proc/self/fd/") + e->d_name;
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    if (std::string(target, static_cast<size_t>(n)).rfind(ScratchPath() + "/", 0) == 0)
      open_fds.push_back(atoi(e->d_name));
  }
  closedir(d);
  for (int fd : open_fds) close(fd);
}

/// Runs an operation or a program on a machine (one on ScratchPath(), with no drive mapped, so
/// that host paths resolve as they are); when the program ended in it, closes what it left open
/// on the scratch files.
template <typename Body>
host::testing::RunResult Run(host::testing::Machine& machine, Body&& body) {
  host::testing::RunResult r = machine.Run(std::forward<Body>(body));
  if (r.ended) CloseScratchFiles();
  return r;
}

}  // namespace fuzz
