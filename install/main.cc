// install: installs the package from its distribution disks.
#include "host/host.h"
#include "install/installer.h"

// The directory screen, its answer and the three reports of invalid directories.
constexpr int kRowsNeeded = 20;

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, install::RunInstaller,
                          {.program = "install", .min_rows = kRowsNeeded});
}
