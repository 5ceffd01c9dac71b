// qxinst: sets up the screen colours of the label program in QXCONFIG.
#include "host/host.h"
#include "qxinst/program.h"

namespace {

constexpr host::ProgramUsage kUsage = {
    .name = "qxinst",
    .command_line =
        "Usage: qxinst\n"
        "Sets the screen colours of the label program QX.EXE, in a colour editor and a\n"
        "list of colour schemes, and saves them on request in QXCONFIG in the current\n"
        "directory. Takes no arguments; needs a terminal of at least 80 x 24.\n",
    .settings = host::HostSettings::kDrives | host::HostSettings::kTimedWaits |
                host::HostSettings::kMonochrome,
    .man_page = "qxinst",
    // Whole screens of 25 rows; on 24 the view follows the cursor (row 25 gives way while the
    // menus run, row 1 once the save question or a report is written on row 25).
    .screen = {.min_rows = 24, .full_screen = true, .pc_colours = true},
};

}  // namespace

int main(int argc, char** argv) { return host::RunProgram(argc, argv, qxinst::Main, kUsage); }
