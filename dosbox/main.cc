// qx-dosbox: the suite's runner of DOS programs (see dosbox/runner.h).
#include <string>
#include <vector>

#include "dosbox/runner.h"
#include "host/dos.h"
#include "host/usage.h"

int main(int argc, char** argv) {
  if (auto code = host::AnswerHelpOrVersion(argc, argv, dosbox::kUsage)) return *code;
  host::Dos dos;
  return dosbox::RunQxDosbox(dos, std::vector<std::string>(argv + 1, argv + argc));
}
