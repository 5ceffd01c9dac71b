// qxtool: supervisors' and developers' utilities for the suite's binary files.
#include <cstdio>
#include <string>
#include <vector>

#include "host/usage.h"
#include "tools/qxtool/command_support.h"
#include "tools/qxtool/commands.h"

namespace qxtool {

const host::ProgramUsage kUsage = {
    .name = "qxtool",
    .command_line =
        "Usage: qxtool label list FILE [--json]\n"
        "         show a label file's fields\n"
        "       qxtool label make DESCRIPTION OUT\n"
        "         build a label file from a text description\n"
        "       qxtool win make DESCRIPTION... OUT\n"
        "         build a window file from text descriptions\n"
        "       qxtool win show FILE [N] [--recolour]\n"
        "         list a window file, or draw its image N\n"
        "qxtool label --help and qxtool win --help tell more.\n",
    .settings = host::HostSettings::kNone,
    .man_page = "qxtool",
    .short_help = true,
};

}  // namespace qxtool

int main(int argc, char** argv) {
  if (std::optional<int> answered = host::AnswerHelpOrVersion(argc, argv, qxtool::kUsage)) {
    return *answered;
  }
  if (argc < 2) return qxtool::UsageError("no command given (label or win)");
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "label") return qxtool::LabelCommand(args);
  if (command == "win") return qxtool::WinCommand(args);
  return qxtool::UsageError("unknown command '" + command + "' (label or win)");
}
