// The run-time's fatal failure report, and the operations that end with it.
#pragma once

#include <string_view>

#include "host/dos/dos.h"

namespace host {

class Console;

/// Ends the program with the fatal failure report when an I/O result is pending:
/// "Runtime error N at PLACE." and exit code N (the result is taken).
void CheckFatal(Console& con, Dos& dos, std::string_view place);
/// The fatal failure report itself, for a known error number.
[[noreturn]] void FatalError(Console& con, int error, std::string_view place);
/// Dos::ReplaceFile, with every failure fatal.
void ReplaceFileOrFail(Console& con, Dos& dos, std::string_view name, std::string_view bytes,
                       std::string_view place, const FileLock* held = nullptr);

}  // namespace host
