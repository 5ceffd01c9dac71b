// The pieces of program start that need no console, for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"

namespace host {

/// Words separated by blanks (spaces, tabs).
std::vector<std::string> SplitAtBlanks(std::string_view text);
/// The arguments a command tail gives: its first 126 characters split at blanks.
std::vector<std::string> SplitCommandTail(std::string_view tail);

enum class ProgramKind { kHost, kDos, kUnknown, kUnreadable };
/// What a program file is, by its first bytes (ELF or #! a host program, MZ a DOS program).
ProgramKind KindOfProgram(const std::string& path);

/// The argument vector that starts program with tail (argv[0] the file to run), or the DOS
/// error why it cannot be started (2, 3, 5, 11).
int PlanProgram(Dos& dos, std::string_view program, std::string_view tail,
                std::vector<std::string>& argv);

}  // namespace host
