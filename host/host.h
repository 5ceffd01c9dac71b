// What a program is given by the machine: console, DOS services and its command line.
#pragma once

#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/program_exit.h"
#include "host/terminal/console.h"
#include "host/usage.h"

namespace host {

struct Host {
  Console& console;
  Dos& dos;
  std::vector<std::string> args;  // the command-line arguments, without the program name
};

using ProgramMain = int (*)(Host&);

/// Runs a program's main flow on the real console: sets up signals and the terminal for the
/// program's use of the screen (usage.screen), calls program_main, and on every way out (return,
/// ProgramExit, fatal report, Ctrl-Break) restores the terminal and returns the exit code.
/// --help or --version alone is answered from usage instead, before anything is set up. A
/// full-screen program on a terminal that cannot place its cursor says so and ends (exit code 0).
int RunProgram(int argc, char** argv, ProgramMain program_main, const ProgramUsage& usage);

}  // namespace host
