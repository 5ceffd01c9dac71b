// install: installs the package from its distribution disks.
#include "host/host.h"
#include "install/program.h"

namespace {

constexpr host::ProgramUsage kUsage = {
    .name = "qx-install",
    .command_line =
        "Usage: qx-install [SOURCE TARGET]\n"
        "Installs the QX package from its distribution disks: asks which parts to\n"
        "install, the drives and the three directories, writes INSTALL.CFG and unpacks\n"
        "the archives.\n"
        "  SOURCE TARGET  two different drives, such as A: C:, for the disks and for\n"
        "                 the installation; without them (or with others) they are\n"
        "                 asked for\n"
        "Exit status 0 when every archive was unpacked, 1 when one was not.\n",
    .settings = host::HostSettings::kDrives | host::HostSettings::kTimedWaits,
    .man_page = "qx-install",
    // The directory screen, its answer and the three reports of invalid directories.
    .screen = {.min_rows = 20},
};

}  // namespace

int main(int argc, char** argv) { return host::RunProgram(argc, argv, install::Main, kUsage); }
