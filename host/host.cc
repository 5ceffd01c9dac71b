// RunProgram: a program's main flow on the real console, and every way out of it.
#include "host/host.h"

#include <cstdlib>
#include <string_view>

#include "host/terminal/console_open.h"

namespace host {

int RunProgram(int argc, char** argv, ProgramMain program_main, const ProgramUsage& usage) {
  if (std::optional<int> answered = AnswerHelpOrVersion(argc, argv, usage)) return *answered;
  std::unique_ptr<Console> console = OpenConsole();
  // The notice names the program as it was started (a package may install it renamed).
  ScreenUse use = usage.screen;
  const std::string_view started = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (use.program.empty()) use.program = started.substr(started.find_last_of('/') + 1);
  if (use.program.empty()) use.program = usage.name;
  console->SetScreenUse(use);
  int code = 0;
  try {
    if (use.full_screen && !console->CursorAddressing()) {
      const char* term = std::getenv("TERM");
      console->WriteLine(std::string(use.program) +
                         " needs a terminal that can place its cursor (TERM=" + (term ? term : "") +
                         " cannot).");
      throw ProgramExit{0};
    }
    Dos dos;
    Host host{*console, dos, {}};
    for (int i = 1; i < argc; ++i) host.args.emplace_back(argv[i]);
    code = program_main(host);
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (...) {
    console->Restore();
    throw;
  }
  console->Restore();
  return code;
}

}  // namespace host
