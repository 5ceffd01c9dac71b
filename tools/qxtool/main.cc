// qxtool: supervisors' and developers' utilities for the suite's binary files.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qxtool/commands.h"

namespace {

void Usage() {
  std::fputs(
      "usage: qxtool label list FILE [--json]     show a label file's fields\n"
      "       qxtool label make DESCRIPTION OUT   build a label file from a text description\n"
      "       qxtool win make DESCRIPTION... OUT  build a window file from text descriptions\n"
      "       qxtool win show FILE [N] [--recolour] list a window file or draw its image N\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "label") return qxtool::LabelCommand(args);
  if (command == "win") return qxtool::WinCommand(args);
  Usage();
  return 2;
}
