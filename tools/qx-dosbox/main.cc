// qx-dosbox: the suite's runner of DOS programs (see tools/qx-dosbox/runner.h).
#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/usage.h"
#include "tools/qx-dosbox/runner.h"

int main(int argc, char** argv) {
  if (auto code = host::AnswerHelpOrVersion(argc, argv, dosbox::kUsage)) return *code;
  host::Dos dos;
  return dosbox::RunQxDosbox(dos, std::vector<std::string>(argv + 1, argv + argc));
}
