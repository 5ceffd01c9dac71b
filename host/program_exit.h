// How a program ends from deep inside an operation: the exception unwinds to the program's main,
// which restores the terminal and returns the code. Nothing else is cleaned up, as on DOS.
#pragma once

namespace host {

struct ProgramExit {
  int code;
};

/// Ends the program with an exit code (0 after an explicit failure report).
[[noreturn]] inline void EndProgram(int code) { throw ProgramExit{code}; }

}  // namespace host
