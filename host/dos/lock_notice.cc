/*
 * Writes a console note naming the file and its file system's kind; an empty stays_here prints
 * nothing.
 */
#include "host/dos/lock_notice.h"

#include <string>

#include "host/terminal/console.h"

namespace host {

void NoteLocksStayHere(Console& con, const FileLock& lock, std::string_view name) {
  if (lock.stays_here.empty()) return;
  con.WriteLine("Note: " + std::string(name) + " is on " + lock.stays_here +
                ", whose locks keep no other machine out.");
}

}  // namespace host
