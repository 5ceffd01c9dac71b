// install: installs the package from its distribution disks.
#include "host/host.h"
#include "install/installer.h"

int main(int argc, char** argv) { return host::RunProgram(argc, argv, install::RunInstaller); }
