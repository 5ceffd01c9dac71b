// The state of one run of install: the kind of installation, the drives, the three directories
// and the archives that could not be unpacked. Every operation of the program takes this one
// struct, so a test can build one on a scripted console. install carries its texts itself,
// beside the screens that show them: it has no catalogue.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/host.h"

namespace install {

/// Which parts of the package are installed; the values are the menu keys.
enum class Kind { kAllParts = 1, kFontsOnly = 2, kSupplOnly = 3, kDemoOnly = 4 };

/// Directory texts hold at most this many characters.
constexpr size_t kDirLength = 80;

struct InstallState {
  explicit InstallState(host::Host& h) : host(h) {}

  host::Host& host;
  Kind kind = Kind::kAllParts;
  std::string source;       // "A:", as typed on the command line or upper case from the screen
  std::string target;       // "C:", likewise
  std::string program_dir;  // without the drive: "" for the root, else beginning with "\"
  std::string template_dir;
  std::string fonts_dir;
  std::vector<std::string> failed_archives;  // archives that could not be unpacked
};

}  // namespace install
