// qxinst: sets up the screen colours of the label program in QXCONFIG.
#include "host/host.h"
#include "qxinst/program.h"

int main(int argc, char** argv) { return host::RunProgram(argc, argv, qxinst::RunQxinst); }
