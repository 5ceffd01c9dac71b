// qxtool: supervisors' and developers' utilities for the suite's binary files.
#include <cstdio>
#include <string>
#include <vector>

#include "host/usage.h"
#include "tools/qxtool/command_support.h"
#include "tools/qxtool/label_cmd.h"
#include "tools/qxtool/win_cmd.h"

int main(int argc, char** argv) {
  // An empty result means that neither was asked for and the command is still to be run.
  if (std::optional<int> answered = host::AnswerHelpOrVersion(argc, argv, qxtool::kUsage)) {
    return *answered;
  }
  if (argc < 2) return qxtool::UsageError("no command given (label or win)");
  std::string command = argv[1];
  // argv + 2 is a valid start only because argc is at least 2 here; "qxtool label" alone passes an
  // empty list, and the command reports that itself.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "label") return qxtool::LabelCommand(args);
  if (command == "win") return qxtool::WinCommand(args);
  return qxtool::UsageError("unknown command '" + command + "' (label or win)");
}
