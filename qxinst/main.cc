// qxinst: sets up the screen colours of the label program in QXCONFIG.
#include "host/host.h"
#include "qxinst/program.h"

// Whole screens of 25 rows; on 24 the view follows the cursor (row 25 gives way while the menus
// run, row 1 once the save question or a report is written on row 25).
constexpr int kRowsNeeded = 24;

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, qxinst::RunQxinst,
                          {.program = "qxinst", .min_rows = kRowsNeeded, .full_screen = true});
}
