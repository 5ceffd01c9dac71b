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
        "directory. Takes no arguments; needs a terminal of at least 80 x 25.\n",
    .man_page = "qxinst",
};

}  // namespace

int main(int argc, char** argv) { return host::RunProgram(argc, argv, qxinst::RunQxinst, kUsage); }
