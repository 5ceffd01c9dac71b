// Starting a program as DOS's exec did, and the pieces of it that need no console, for tests;
// with the suite's side of the contract between the suite and a runner of DOS programs
// (tools/qx-dosbox/suite_channel.h has the runner's).
//
// A DOS program (a file with an MZ header, or a NAME.EXE or NAME.COM that is no host program:
// DOS runs it as a memory image) is started through a runner: the command in QX_DOS_RUNNER (a bare
// name is looked for beside the suite's programs, then on PATH) or, when that is unset, the suite's
// own qx-dosbox, which says so when no DOS emulator is installed. The runner is given the program
// file and the tail's words as arguments, and besides them:
//   QX_DOS_TAIL      the command tail exactly (blanks kept, at most 126 characters);
//   QX_DOS_ERROR_FD  a descriptor on which it writes the DOS error number, in decimal, when the
//                    program could not be started, so that the suite reports a start failure
//                    instead of a run; a line of its own after the number says why, and the
//                    suite shows it on its console before its report. A runner whose program
//                    did run may write 0 and lines to show once it has ended (what became of
//                    what the program printed, say);
//   QX_DOS_KEYS      the keys typed ahead that the suite program had read and not used, for the
//                    DOS program (as DOS's keyboard buffer kept them): each key code as the
//                    programs read it (an extended key is 00 and its scan code), in two hex
//                    digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos/dos.h"
#include "host/dos/file.h"
#include "host/terminal/console.h"

namespace host {

/// The variables of the contract above.
constexpr char kTailVariable[] = "QX_DOS_TAIL";
constexpr char kErrorFdVariable[] = "QX_DOS_ERROR_FD";
constexpr char kKeysVariable[] = "QX_DOS_KEYS";

/// The most of a command tail that reaches a DOS program (its PSP holds no more).
constexpr size_t kMaxCommandTail = 126;

/// Starts a program by file name with a DOS command tail (at most 126 characters reach it),
/// the caller's environment and the DOS machine's current directory and drives, and waits for
/// it. Never through a shell: the tail is split at blanks into arguments. A host executable runs
/// directly; a DOS program file (MZ header) through QX_DOS_RUNNER; a pkunzip.exe through the
/// suite's own extractor. Returns 0 when it ran (exit status in *exit_status) or the DOS error
/// (2, 5, 8, 11) when it could not be started. `kept`: a lock of ours that the program (and a
/// runner, and what the runner runs) holds too, so that it lasts while the program runs
/// whatever becomes of us. SIGTERM and SIGHUP sent to us while the program runs are passed on
/// to it, and we end by that signal once it has ended.
int StartProgram(Dos& dos, Console& con, std::string_view program, std::string_view tail,
                 int* exit_status = nullptr, const FileLock* kept = nullptr);

/// Words separated by blanks (spaces, tabs).
std::vector<std::string> SplitAtBlanks(std::string_view text);
/// The arguments a command tail gives: its first 126 characters split at blanks.
std::vector<std::string> SplitCommandTail(std::string_view tail);

enum class ProgramKind { kHost, kDos, kUnknown, kUnreadable };
/// What a program file is, by its first bytes (ELF or #! a host program, MZ a DOS program).
ProgramKind KindOfProgram(const std::string& path);

/// How a program is started: argv[0] is the file to run (a bare name is looked up on PATH).
struct ProgramPlan {
  enum class Via { kDirect, kDosRunner, kExtractor };
  Via via = Via::kDirect;
  std::vector<std::string> argv;
  std::string tail;  // what reaches the program: at most 126 characters
};

/// The plan that starts program with tail, or the DOS error why it cannot be started
/// (2, 3, 5, 11).
int PlanProgram(Dos& dos, std::string_view program, std::string_view tail, ProgramPlan& plan);

/// An executable file of the suite: beside the running program, in the bin directory beside
/// it (for tests in build/tests), or where the suite is installed. Empty when there is none.
std::string FindSuiteProgram(const std::string& name);

/// The runner of DOS programs (see above); empty when there is none (DOS error 11).
std::vector<std::string> DosRunnerCommand();

}  // namespace host
