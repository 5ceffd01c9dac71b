// The message catalogue: every user-visible text of runqx, prompts and qxinst is message N of
// a plain-text file, with the yes/no letters on line 1. Loading it, and the questions and
// reports built on it.
#pragma once

#include <string_view>

#include "console/message_lines.h"
#include "host/host.h"

namespace console {

/// Loads the program's catalogue file (looked for in the current directory, then the installed
/// data directory) or ends the program with "Missing file ..." / "Too many messages." (exit
/// code 0). A catalogue with no line, or whose first line is shorter than two characters, is
/// refused with "Unusable file ...  Job terminated." (exit code 0).
void LoadMessages(host::Host& h, MessageCatalogue& cat, const ProgramCatalogue& program);
/// Reads keys without echo until one is `yes` or `no` (a..z taken in upper case) and returns the
/// letter as given. An extended key (0 and its scan code) is one key that is neither, never its
/// scan code taken as a letter.
char AskYesNo(host::Console& con, char yes, char no);
/// AskYesNo with the catalogue's YesLetter and NoLetter.
char AskYesNo(host::Console& con, const MessageCatalogue& cat);
/// The same, with the letter answered and a line end written after it.
char AskYesNoEchoed(host::Console& con, const MessageCatalogue& cat);
/// Takes the pending I/O result; when it is an error writes as much of text as the catalogue's
/// program keeps, and a line end, and returns true.
bool FileCheck(host::Host& h, const MessageCatalogue& cat, std::string_view text);

}  // namespace console
