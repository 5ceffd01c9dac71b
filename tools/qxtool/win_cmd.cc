#include <cstdio>

#include "tools/qxtool/commands.h"

namespace qxtool {

int WinCommand(const std::vector<std::string>&) {
  std::fputs("qxtool win: not built yet\n", stderr);
  return 2;
}

}  // namespace qxtool
