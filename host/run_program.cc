/*
 * Runs a program's main flow between opening and restoring the console, unless help or version was
 * asked for.
 */
#include "host/host.h"

namespace host {

int RunProgram(int argc, char** argv, ProgramMain program_main, const ProgramUsage& usage) {
  if (std::optional<int> answered = AnswerHelpOrVersion(argc, argv, usage)) return *answered;
  std::unique_ptr<Console> console = OpenConsole();
  int code = 0;
  try {
    Dos dos;
    Host host{*console, dos, {}};
    for (int i = 1; i < argc; ++i) host.args.emplace_back(argv[i]);
    code = program_main(host);
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (...) {
    // Restores the terminal before an unexpected exception goes on to the caller.
    console->Restore();
    throw;
  }
  console->Restore();
  return code;
}

}  // namespace host
