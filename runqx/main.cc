// runqx: the operator's label run. Loads a job and its label, asks for the field values of
// each batch, writes the label's data file and starts the label program QX.EXE.
#include "host/host.h"
#include "runqx/run_loop.h"

// A review page: twenty fields, a blank line and the question.
constexpr int kRowsNeeded = 22;

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, runqx::RunQx, {.program = "runqx", .min_rows = kRowsNeeded});
}
