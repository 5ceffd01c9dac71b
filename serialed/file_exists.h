// The file-exists test shared by install and serialed.
#pragma once

#include <string_view>

#include "host/dos/dos.h"
#include "host/terminal/console.h"

namespace serialed {

/// True when the named file opens as raw bytes for reading and writing (so a read-only file or
/// a drive that is not ready counts as absent); a failing close of that probe is fatal.
bool FileExists(host::Console& con, host::Dos& dos, std::string_view name);

}  // namespace serialed
