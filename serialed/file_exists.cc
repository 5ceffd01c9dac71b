#include "serialed/file_exists.h"

#include "host/dos/fatal.h"

namespace serialed {

bool FileExists(host::Console& con, host::Dos& dos, std::string_view name) {
  host::File f;
  if (!dos.OpenBinary(f, name, host::Access::kReadWrite)) {
    dos.IoResult();  // an absent file is an answer, not an error
    return false;
  }
  dos.Close(f);
  host::CheckFatal(con, dos, "FileExists");
  return true;
}

}  // namespace serialed
