/*
 * Turns a pending DOS error into a console message and a ProgramExit exception that carries the
 * same number as exit code.
 */
#include "host/dos/fatal.h"

#include <string>

#include "host/dos/dos.h"
#include "host/program_exit.h"
#include "host/terminal/console.h"

namespace host {

void FatalError(Console& con, int error, std::string_view place) {
  con.WriteLine("Runtime error " + std::to_string(error) + " at " + std::string(place) + ".");
  throw ProgramExit{error};
}

void CheckFatal(Console& con, Dos& dos, std::string_view place) {
  // Reading the result clears it, so it is taken once and kept for the report.
  int error = dos.IoResult();
  if (error != 0) FatalError(con, error, place);
}

void ReplaceFileOrFail(Console& con, Dos& dos, std::string_view name, std::string_view bytes,
                       std::string_view place, const FileLock* held) {
  // The outcome is judged by the pending result that CheckFatal takes next.
  dos.ReplaceFile(name, bytes, held);
  CheckFatal(con, dos, place);
}

}  // namespace host
