// Fuzz inputs for readers that take a file: the bytes go to a file in a private temporary
// directory, opened through the DOS services by its host path.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/dos.h"

namespace fuzz {

/// The process's scratch directory (made once, removed at exit).
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string d = "/tmp/qxfuzz-XXXXXX";
    if (mkdtemp(d.data()) == nullptr) abort();
    static std::string keep = d;
    atexit([] { std::system(("rm -rf '" + keep + "'").c_str()); });
    return d;
  }();
  return dir;
}

/// Writes the input as ScratchDir()/name and returns its host path.
inline std::string WriteInput(const uint8_t* data, size_t size, const char* name = "INPUT") {
  std::string path = ScratchDir() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
  return path;
}

/// A DOS machine with no drive mappings: host paths resolve as they are.
inline std::unique_ptr<host::Dos> MakeDos() {
  static const char* const kNoEnvironment[] = {nullptr};
  return std::make_unique<host::Dos>(kNoEnvironment);
}

}  // namespace fuzz
