// The floppy installer's run: installation kind, drives, directories and INSTALL.CFG,
// unpacking.
#pragma once

#include "host/host.h"

namespace install {

/// The whole run; returns the exit status.
int Main(host::Host& host);

}  // namespace install
