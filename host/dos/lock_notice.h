// The host's own line for a file whose locks reach no other station.
#pragma once

#include <string_view>

#include "host/dos/file.h"

namespace host {

class Console;

/// When the file system of a locked file keeps its locks on this machine (lock.stays_here),
/// says so in one line: a station on another machine sharing it would not be kept out.
void NoteLocksStayHere(Console& con, const FileLock& lock, std::string_view name);

}  // namespace host
