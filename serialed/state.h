// The state of one run of serialed: the master serial file's name, the value it holds and the
// lock on it. Every operation of the program takes this one struct, so a test can build one on
// a scripted console. serialed carries its texts itself: it has no catalogue.
#pragma once

#include <cstddef>
#include <string>

#include "host/host.h"

namespace serialed {

/// File names and values are cut to this many characters.
constexpr size_t kTextLength = 13;

struct SerialedState {
  explicit SerialedState(host::Host& h) : host(h) {}

  host::Host& host;
  std::string file_name;  // as typed, cut to kTextLength
  std::string value;      // the value the file holds now ("" when absent or empty)
  host::FileLock lock;    // on the file, from reading its value until the new one is stored
};

}  // namespace serialed
