#include <cstdio>

#include "tools/qxtool/commands.h"

namespace qxtool {

int LabelCommand(const std::vector<std::string>&) {
  std::fputs("qxtool label: not built yet\n", stderr);
  return 2;
}

}  // namespace qxtool
